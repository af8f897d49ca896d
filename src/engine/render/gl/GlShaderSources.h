#pragma once
// GLSL bodies shared by desktop GL 3.3 and GL ES 3.0 (GlProgram adds the version line).
namespace engine::glsl {

// Features are switched by #defines rather than uniforms: a software rasteriser runs both
// sides of a branch whatever the uniform says, so a feature that is off must not be compiled.
// Meshes of every kind but particles and the sky: VERTEX_COLOR, ALPHA_CUTOFF <value>,
// OPAQUE_ALPHA, SHADOWS, FOG_MODE <1 linear, 2 exp, 3 exp2>, LIT (sun by normal),
// FLAT_LIGHT (ambient and sun regardless of the normal), DEPTH_ONLY (shadow casters).
extern const char* const kSceneVertex;
extern const char* const kSceneFragment;
// Camera-facing quads that move from their start state on the GPU.
extern const char* const kParticleVertex;
// A full-screen triangle with uv.
extern const char* const kFullScreenVertex;
extern const char* const kSkyFragment;
// Post effects; the composite takes BLOOM, AMBIENT_OCCLUSION and MOTION_BLUR.
extern const char* const kBloomFragment;
extern const char* const kOcclusionFragment;
extern const char* const kMotionFragment;
extern const char* const kCompositeFragment;

}  // namespace engine::glsl
