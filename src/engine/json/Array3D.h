#pragma once
// A dense three-dimensional grid, x outermost, then y, then z (z varies fastest).
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

template <class T>
class Array3D {
public:
    Array3D() = default;
    Array3D(std::size_t sizeX, std::size_t sizeY, std::size_t sizeZ, const T& fill = T{})
        : sizeX_(sizeX), sizeY_(sizeY), sizeZ_(sizeZ), cells_(sizeX * sizeY * sizeZ, fill) {}
    // Takes over cells already in x, y, z order; cells.size() must be sizeX * sizeY * sizeZ.
    Array3D(std::size_t sizeX, std::size_t sizeY, std::size_t sizeZ, std::vector<T>&& cells)
        : sizeX_(sizeX), sizeY_(sizeY), sizeZ_(sizeZ), cells_(std::move(cells)) {}

    std::size_t SizeX() const { return sizeX_; }
    std::size_t SizeY() const { return sizeY_; }
    std::size_t SizeZ() const { return sizeZ_; }
    // Number of cells: SizeX * SizeY * SizeZ.
    std::size_t Count() const { return cells_.size(); }
    bool Empty() const { return cells_.empty(); }

    // Unchecked cell access; callers test bounds with Contains.
    T& operator()(std::size_t x, std::size_t y, std::size_t z) { return cells_[Index(x, y, z)]; }
    const T& operator()(std::size_t x, std::size_t y, std::size_t z) const { return cells_[Index(x, y, z)]; }
    bool Contains(long long x, long long y, long long z) const {
        return x >= 0 && y >= 0 && z >= 0 && static_cast<std::size_t>(x) < sizeX_ &&
               static_cast<std::size_t>(y) < sizeY_ && static_cast<std::size_t>(z) < sizeZ_;
    }

    // The cells in x, y, z order; for bulk copies and fast writers.
    T* Data() { return cells_.data(); }
    const T* Data() const { return cells_.data(); }

    // Sets every cell to the value, keeping the size.
    void Fill(const T& value) { cells_.assign(cells_.size(), value); }

    friend bool operator==(const Array3D&, const Array3D&) = default;

private:
    std::size_t Index(std::size_t x, std::size_t y, std::size_t z) const { return (x * sizeY_ + y) * sizeZ_ + z; }

    std::size_t sizeX_ = 0, sizeY_ = 0, sizeZ_ = 0;
    std::vector<T> cells_;
};

}  // namespace engine
