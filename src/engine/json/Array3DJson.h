#pragma once
// JSON form of Array3D in the general serialiser: nested arrays, x outermost, then y, then z.
#include "engine/json/Array3D.h"
#include "engine/json/JsonValue.h"

namespace engine::json {

template <class T>
struct Codec<Array3D<T>> {
    template <class Policy>
    static void Write(Writer& writer, const Array3D<T>& grid) {
        writer.BeginArray();
        for (std::size_t x = 0; x < grid.SizeX(); ++x) {
            writer.BeginArray();
            for (std::size_t y = 0; y < grid.SizeY(); ++y) {
                writer.BeginArray();
                for (std::size_t z = 0; z < grid.SizeZ(); ++z) WriteValue<Policy>(writer, grid(x, y, z));
                writer.EndArray();
            }
            writer.EndArray();
        }
        writer.EndArray();
    }

    // The first row of each level fixes the size; a ragged grid is an error.
    template <class Policy>
    static void Read(const nlohmann::json& j, Array3D<T>& grid, const Path& path) {
        RequireArray(j, path);
        std::size_t sizeX = j.size();
        std::size_t sizeY = sizeX == 0 ? 0 : RequireArray(j[0], Path(path, std::size_t{0})).size();
        std::size_t sizeZ = sizeY == 0 ? 0 : RequireArray(j[0][0], Path(Path(path, std::size_t{0}), std::size_t{0})).size();
        Array3D<T> result(sizeX, sizeY, sizeZ);
        for (std::size_t x = 0; x < sizeX; ++x) {
            Path px(path, x);
            const auto& plane = RequireSize(j[x], sizeY, px);
            for (std::size_t y = 0; y < sizeY; ++y) {
                Path py(px, y);
                const auto& row = RequireSize(plane[y], sizeZ, py);
                for (std::size_t z = 0; z < sizeZ; ++z) ReadValue<Policy>(row[z], result(x, y, z), Path(py, z));
            }
        }
        grid = std::move(result);
    }

private:
    static const nlohmann::json& RequireArray(const nlohmann::json& j, const Path& path) {
        if (!j.is_array()) FailShape(path, "an array", j);
        return j;
    }
    static const nlohmann::json& RequireSize(const nlohmann::json& j, std::size_t size, const Path& path) {
        RequireArray(j, path);
        if (j.size() != size)
            Fail(path, "expected the length of the first row (" + std::to_string(size) + "), found " +
                           std::to_string(j.size()));
        return j;
    }
};

}  // namespace engine::json
