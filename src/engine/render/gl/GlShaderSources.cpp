/*
 * Holds the GLSL bodies for drawing the scene, the particles, the sky and the post effects; the
 * version line is put before them when a program is built. Defines cut variants out of the scene
 * and composite bodies, and both stages of a program must get the same ones. The scene and
 * particle vertex bodies write the same outputs, so either fits the scene fragment body, while the
 * sky and the effects go with the full-screen triangle. Bloom, occlusion and motion fill small
 * targets that the composite reads, so the way they store values there is a contract between these
 * bodies.
 */
#include "engine/render/gl/GlShaderSources.h"

namespace engine::glsl {

// Places a mesh vertex in the world and in the sun's shadow map. uMainST scales the texture
// coordinates with xy and shifts them with zw. With SHADOWS the looked-up point is moved along the
// normal by uNormalBias, which keeps a surface from shadowing itself. With FACE_NORMALS the normal
// is not known until the fragment stage, so the offset is left out here and added by ShadowPos
// there.
const char* const kSceneVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform vec4 uMainST;
uniform mat4 uShadowMatrix;
uniform float uNormalBias;
out vec2 vUV;
out vec4 vColor;
out vec3 vWorldPos;
out vec3 vNormal;
out vec3 vShadowPos;  // in the sun's map; its projection is orthographic, so w is 1
void main() {
    vec4 wp = uModel * vec4(aPosition, 1.0);
    vWorldPos = wp.xyz;
#ifdef FACE_NORMALS
    vNormal = vec3(0.0, 1.0, 0.0);  // the fragments take their face's own
#else
    vNormal = normalize(mat3(uModel) * aNormal);
#endif
    vUV = aUV * uMainST.xy + uMainST.zw;
    vColor = aColor;
#if defined(SHADOWS) && defined(FACE_NORMALS)
    vShadowPos = (uShadowMatrix * wp).xyz;  // the fragments add their face's normal offset
#elif defined(SHADOWS)
    vShadowPos = (uShadowMatrix * vec4(wp.xyz + vNormal * uNormalBias, 1.0)).xyz;
#else
    vShadowPos = vec3(0.0);
#endif
    gl_Position = uViewProj * wp;
}
)";

// Computes a particle's whole flight from its unchanging vertex data and the current time. The
// attributes are reused: aPosition is the start, aNormal the velocity, aTangent the corner's
// offset right and up, the birth time and the life. With gravity 10 a particle has dropped 5 units
// at age 1. Halfway through its life it has 0.75 of its size and 0.875 of its alpha. The corners
// of one particle must share start, velocity, birth and life, or it would be torn apart. The floor
// limits the centre, before the corner offset is added.
const char* const kParticleVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec3 aNormal;
layout(location = 4) in vec4 aTangent;
uniform mat4 uViewProj;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
uniform vec4 uParticle;  // now, gravity, floor y, has floor
out vec2 vUV;
out vec4 vColor;
out vec3 vWorldPos;
out vec3 vNormal;
out vec3 vShadowPos;  // in the sun's map; its projection is orthographic, so w is 1
void main() {
    float age = uParticle.x - aTangent.z;
    float life = aTangent.w;
    vUV = aUV;
    vNormal = vec3(0.0, 1.0, 0.0);
    vShadowPos = vec3(0.0);
    vec3 p = aPosition + aNormal * age - vec3(0.0, 0.5 * uParticle.y * age * age, 0.0);
    if (uParticle.w > 0.5) p.y = max(p.y, uParticle.z);
    float t = clamp(age / max(life, 0.001), 0.0, 1.0);
    p += (uCameraRight * aTangent.x + uCameraUp * aTangent.y) * (1.0 - t * t);
    vWorldPos = p;
    vColor = vec4(aColor.rgb, aColor.a * (1.0 - t * t * t));
    gl_Position = uViewProj * vec4(p, 1.0);
    // Not yet born or already gone: outside the clip volume.
    if (age < 0.0 || age >= life) gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
}
)";

// Shades the scene in the order texture, tint, light, fog, so fog colour is not darkened by
// shadow. DEPTH_ONLY writes no colour but still discards by ALPHA_CUTOFF, so holes stay open.
// Points outside the shadow map count as lit, and uShadowStrength sets how much of a shadow is
// applied. In Fog, f is the share of the surface's colour that is kept: in mode 1 with start 10
// and end 50, a distance of 30 gives 0.5. uSunDir points the way the light travels, hence its
// minus sign in LIT.
const char* const kSceneFragment = R"(
in vec2 vUV;
in vec4 vColor;
in vec3 vWorldPos;
in vec3 vNormal;
in vec3 vShadowPos;
uniform sampler2D uMainTex;
uniform vec4 uColor;
uniform vec3 uCameraPos;
uniform vec3 uAmbient;
uniform vec3 uSunDir;
uniform vec3 uSunLight;   // colour x intensity; black without a sun
uniform vec4 uFogColor;
uniform vec3 uFogParams;  // density, start, end
uniform float uShadowStrength;
uniform mat3 uShadowNormalOffset;  // a unit normal's offset, in the map's space
#ifdef SHADOWS
uniform sampler2DShadow uShadowMap;
#endif
#ifndef DEPTH_ONLY
out vec4 fragColor;
#endif

// Meshes of flat faces carry no normals: the face's own, turned towards the camera, is
// found from how the position changes across the screen, and offsets the point in the map.
vec3 ShadowPos() {
#ifdef FACE_NORMALS
    vec3 n = normalize(cross(dFdx(vWorldPos), dFdy(vWorldPos)));
    if (dot(n, uCameraPos - vWorldPos) < 0.0) n = -n;
    return vShadowPos + uShadowNormalOffset * n;
#else
    return vShadowPos;
#endif
}

float SunVisibility() {
#ifdef SHADOWS
    vec3 p = ShadowPos();
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    return texture(uShadowMap, p);
#else
    return 1.0;
#endif
}

vec3 Fog(vec3 c) {
#ifdef FOG_MODE
    float d = length(vWorldPos - uCameraPos);
#if FOG_MODE == 1
    float f = clamp((uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 0.0001), 0.0, 1.0);
#elif FOG_MODE == 2
    float f = exp(-uFogParams.x * d);
#else
    float f = exp(-(uFogParams.x * d) * (uFogParams.x * d));
#endif
    return mix(uFogColor.rgb, c, f);
#else
    return c;
#endif
}

void main() {
    vec4 tex = texture(uMainTex, vUV);
#ifdef ALPHA_CUTOFF
    if (tex.a < ALPHA_CUTOFF) discard;
#endif
#ifndef DEPTH_ONLY
    vec4 c = tex * uColor;
#ifdef VERTEX_COLOR
    c *= vColor;
#endif
    float shadow = mix(1.0, SunVisibility(), uShadowStrength);
#if defined(LIT)
    float ndl = max(dot(normalize(vNormal), -uSunDir), 0.0);
    c.rgb *= uAmbient + uSunLight * ndl * shadow;
#elif defined(FLAT_LIGHT)
    c.rgb *= min(vec3(1.0), uAmbient * 0.65 + uSunLight * (0.55 * shadow) + 0.12);
#endif
#ifdef OPAQUE_ALPHA
    c.a = 1.0;
#endif
    c.rgb = Fog(c.rgb);
    fragColor = c;
#endif
}
)";

// Vertex ids 0, 1 and 2 give p = (0,0), (2,0) and (0,2), so vUV runs from 0 to 1 across the
// visible part. A draw needs three vertices and no attributes. Its depth is a constant 0.5, so it
// should not be drawn with a depth test against the scene.
const char* const kFullScreenVertex = R"(
out vec2 vUV;
void main() {
    // One triangle that covers the screen: (-1,-1), (3,-1), (-1,3).
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUV = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Turns each pixel into a view direction by unprojecting a point on the far plane; with the
// translation left out of the matrix, that point is the direction. h is the height of the
// direction, 1 straight up and -1 straight down. A texture is read as a vertical strip, held just
// off its ends so that wrapping cannot mix them. Stars light whole cells of the direction grid,
// about 1.2% of them when uStars is 1, and fade out towards the horizon. uSunSize is the disc's
// angular radius in radians, with a soft outer fifth.
const char* const kSkyFragment = R"(
in vec2 vUV;
uniform mat4 uInvViewProj;  // without the camera's translation
uniform sampler2D uMainTex;
uniform int uHasTexture;
uniform vec4 uTopColor;
uniform vec4 uHorizonColor;
uniform vec4 uBottomColor;
uniform float uStars;
uniform float uSunSize;
uniform vec3 uSunDir;
uniform vec3 uSunLight;
out vec4 fragColor;

float Hash(vec3 p) {
    p = fract(p * vec3(443.897, 441.423, 437.195));
    p += dot(p, p.yzx + 19.19);
    return fract((p.x + p.y) * p.z);
}

void main() {
    vec4 far = uInvViewProj * vec4(vUV * 2.0 - 1.0, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w);
    float h = dir.y;
    vec3 c;
    if (uHasTexture == 1) {
        c = texture(uMainTex, vec2(0.5, clamp(h * 0.5 + 0.5, 0.002, 0.998))).rgb;
    } else if (h >= 0.0) {
        c = mix(uHorizonColor.rgb, uTopColor.rgb, pow(h, 0.6));
    } else {
        c = mix(uHorizonColor.rgb, uBottomColor.rgb, pow(-h, 0.4));
    }
    if (uStars > 0.0 && h > 0.0) {
        vec3 cell = floor(dir * 180.0);
        float s = Hash(cell);
        float star = step(1.0 - 0.012 * uStars, s) * smoothstep(0.0, 0.25, h);
        c += vec3(star * (0.6 + 0.4 * fract(s * 97.0)));
    }
    if (uSunSize > 0.0) {
        float d = dot(dir, -uSunDir);
        float disc = smoothstep(cos(uSunSize), cos(uSunSize * 0.8), d);
        c = mix(c, min(vec3(1.0), uSunLight * 1.2 + 0.2), disc);
    }
    fragColor = vec4(c, 1.0);
}
)";

// The weights add up to 1 (0.227 + 2 * 0.316 + 2 * 0.070), so the blur leaves overall brightness
// alone. With a threshold of 0.8, a luminance of 0.9 keeps half its colour. The second pass must
// run with uBright at 0, or the blurred light would be cut by the threshold again. The offsets
// fall between neighbouring texels of the target when the radius in uStep is one texel.
const char* const kBloomFragment = R"(
in vec2 vUV;
uniform sampler2D uSource;
uniform float uThreshold;
uniform int uBright;  // 1: keep only what passes the threshold (the first of the two passes)
uniform vec2 uStep;   // texel size times the direction and radius
out vec4 fragColor;

// What of a colour passes the threshold, fading in above it.
vec3 Bright(vec3 c) {
    if (uBright == 0) return c;
    float lum = dot(c, vec3(0.2126, 0.7152, 0.0722));
    return c * clamp((lum - uThreshold) / max(1.0 - uThreshold, 0.0001), 0.0, 1.0);
}

// One direction of the blur; the first of the two passes also takes the bright part, so no
// pass of its own is needed for that. Nine binomial weights in five taps: each tap between
// two texels lets the linear filter weigh both.
void main() {
    const float w0 = 0.2270270270, w12 = 0.3162162162, w34 = 0.0702702703;
    const float o12 = 1.3846153846, o34 = 3.2307692308;
    vec3 c = Bright(texture(uSource, vUV).rgb) * w0;
    c += (Bright(texture(uSource, vUV + o12 * uStep).rgb) + Bright(texture(uSource, vUV - o12 * uStep).rgb)) * w12;
    c += (Bright(texture(uSource, vUV + o34 * uStep).rgb) + Bright(texture(uSource, vUV - o34 * uStep).rgb)) * w34;
    fragColor = vec4(c, 1.0);
}
)";

// Sky pixels, at depth 1, return 1, meaning unoccluded. Eight samples spiral outwards by the
// golden angle, up to a radius that shrinks with distance: with uAORadius 0.5 and uProjScale 624,
// a point 10 away gets 31 texels, and one 2 away would get 156 but is held to 40. The small
// amounts taken off the rise keep flat surfaces from darkening themselves, and samples more than
// twice uAORadius away are ignored. Samples adding up to 2 at intensity 1 give 1 - 2 / 8 * 1.5 =
// 0.625. The caller's colour mask lets just the alpha through.
const char* const kOcclusionFragment = R"(
uniform sampler2D uDepth;
uniform ivec2 uSize;        // of the depth texture
uniform vec2 uScale;        // depth texels per pixel of the occlusion target
uniform float uAOIntensity;
uniform float uAORadius;
uniform vec4 uUnprojectXY;  // view x and y from clip x and y: scale, offset
uniform vec4 uUnprojectZW;  // view z and w from clip depth: scale, offset of each
uniform float uProjScale;   // depth-texture pixels per world unit at distance 1
out vec4 fragColor;

// The view-space position of the surface seen in the depth texel at t (in texels), taken at
// the texel's centre: the depth belongs to that centre, not to the point in between. The
// projection has no shear, so its inverse needs only these terms.
vec3 ViewPosition(vec2 t) {
    ivec2 i = clamp(ivec2(floor(t)), ivec2(0), uSize - 1);
    float z = texelFetch(uDepth, i, 0).r * 2.0 - 1.0;
    vec2 ndc = (vec2(i) + 0.5) / vec2(uSize) * 2.0 - 1.0;
    vec3 p = vec3(ndc * uUnprojectXY.xy + uUnprojectXY.zw, z * uUnprojectZW.x + uUnprojectZW.y);
    return p / (z * uUnprojectZW.z + uUnprojectZW.w);
}

// Samples around the point in screen space; a sample occludes when it rises above the
// surface's plane (along the normal) close by.
float Occlusion() {
    // This pixel's centre in depth texels, exactly: a rounding there would pick a neighbour.
    vec2 t = (floor(gl_FragCoord.xy) + 0.5) * uScale;
    if (texelFetch(uDepth, clamp(ivec2(t), ivec2(0), uSize - 1), 0).r >= 1.0) return 1.0;
    vec3 p = ViewPosition(t);
    // The normal from the neighbours on the side nearer in depth, so edges do not bend it.
    vec3 px = ViewPosition(t + vec2(1.0, 0.0)) - p, mx = p - ViewPosition(t - vec2(1.0, 0.0));
    vec3 py = ViewPosition(t + vec2(0.0, 1.0)) - p, my = p - ViewPosition(t - vec2(0.0, 1.0));
    vec3 n = normalize(cross(abs(px.z) < abs(mx.z) ? px : mx, abs(py.z) < abs(my.z) ? py : my));
    if (dot(n, p) > 0.0) n = -n;
    float r = clamp(uAORadius * uProjScale / max(-p.z, 0.001), 2.0, 40.0);
    float occ = 0.0;
    for (int i = 0; i < 8; ++i) {
        float a = float(i) * 2.39996 + 0.7;
        float s = (float(i) + 1.0) / 8.0;
        vec3 v = ViewPosition(t + vec2(cos(a), sin(a)) * (r * s)) - p;
        float d2 = dot(v, v);
        float rise = max(dot(v, n) - 0.1 * sqrt(d2) - 0.005, 0.0);
        occ += rise / sqrt(d2 + 0.0001) * step(d2, uAORadius * uAORadius * 4.0);
    }
    return clamp(1.0 - uAOIntensity * occ / 8.0 * 1.5, 0.0, 1.0);
}

void main() { fragColor = vec4(0.0, 0.0, 0.0, Occlusion()); }
)";

// Treats each point as fixed in the world, so the stride shows the camera's motion and not that of
// moving objects. The target holds values from 0 to 1, so a stride from minus to plus the limit is
// stored with 0.5 as standing still: 10 texels against a limit of 21.33 become 0.734.
const char* const kMotionFragment = R"(
uniform sampler2D uDepth;
uniform ivec2 uSize;       // of the depth texture
uniform vec2 uScale;       // depth texels per pixel of the motion target
uniform mat4 uReproject;   // texel and depth of this frame to the last frame's texel
uniform vec3 uBlurStride;  // the motion's share per tap; the largest stride across, down
out vec4 fragColor;

// Where the point seen at this pixel's centre was a frame ago, and a third of the way back
// there (limited): the stride between the smear's taps, kept as a share of the largest.
void main() {
    vec2 centre = (floor(gl_FragCoord.xy) + 0.5) * uScale;
    ivec2 texel = clamp(ivec2(centre), ivec2(0), uSize - 1);
    vec4 prev = uReproject * vec4(centre, texelFetch(uDepth, texel, 0).r, 1.0);
    vec2 stride = clamp((centre - prev.xy / prev.w) * uBlurStride.x, -uBlurStride.yz, uBlurStride.yz);
    fragColor = vec4(stride / uBlurStride.yz * 0.5 + 0.5, 0.0, 1.0);
}
)";

// Applies the smear first, then multiplies by the occlusion, and adds bloom last so that the glow
// is not darkened. uBlurLimit must equal the limit the motion pass divided by, or the stride
// decodes to the wrong length. The four taps weigh the same and are held inside the picture, so a
// smear at the border repeats the edge texel. vUV spans the view, which lets the linear filter
// enlarge the quarter-size targets over it.
const char* const kCompositeFragment = R"(
in vec2 vUV;
uniform sampler2D uScene;
uniform sampler2D uMotion;     // quarter size: the smear's stride, as kMotionFragment keeps it
uniform sampler2D uEffects;    // quarter size: bloom in colour, occlusion in alpha
uniform ivec2 uOrigin;         // of the view in the window
uniform float uBloomIntensity;
uniform vec2 uBlurLimit;       // the largest stride across and down, in texels
out vec4 fragColor;

void main() {
    ivec2 texel = ivec2(gl_FragCoord.xy) - uOrigin;
    vec3 c = texelFetch(uScene, texel, 0).rgb;
#ifdef MOTION_BLUR
    vec2 centre = vec2(texel) + 0.5;
    vec2 stride = (texture(uMotion, vUV).rg * 2.0 - 1.0) * uBlurLimit;
    vec3 sum = c;
    // Nearest texels: a smear of four needs no filtering, and each filtered tap reads four.
    ivec2 last = textureSize(uScene, 0) - 1;
    for (int i = 1; i < 4; ++i)
        sum += texelFetch(uScene, clamp(ivec2(centre - stride * float(i)), ivec2(0), last), 0).rgb;
    c = sum / 4.0;
#endif
#if defined(AMBIENT_OCCLUSION) || defined(BLOOM)
    vec4 effects = texture(uEffects, vUV);
#endif
#ifdef AMBIENT_OCCLUSION
    c *= effects.a;
#endif
#ifdef BLOOM
    c += effects.rgb * uBloomIntensity;
#endif
    fragColor = vec4(min(c, vec3(1.0)), 1.0);
}
)";

}  // namespace engine::glsl
