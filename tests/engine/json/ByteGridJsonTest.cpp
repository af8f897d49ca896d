// Byte grids take hand-written text paths; they must agree with a plain JSON writer and
// reader on every size, layout and mistake.
#include "engine/json/Json.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {
using engine::Array3D;
using engine::json::FromJson;
using engine::json::JsonError;
using engine::json::ToJson;
using Grid = Array3D<std::uint8_t>;

// Runs of one-digit cells (the word-at-a-time paths) broken by larger ids at shifting places.
Grid MixedGrid(std::size_t sizeX, std::size_t sizeY, std::size_t sizeZ) {
    Grid grid(sizeX, sizeY, sizeZ);
    // Of every 37 cells the first 23 hold one digit and the other 14 mostly larger values, for
    // example cell 23: 23 * 97 % 256 = 183. No row length used here is a multiple of 37, so the
    // breaks fall at different places from row to row.
    for (std::size_t i = 0; i < grid.Count(); ++i)
        grid.Data()[i] = static_cast<std::uint8_t>(i % 37 < 23 ? i % 10 : (i * 97) % 256);
    return grid;
}

// Builds the expected document with the JSON library alone, x outermost and z innermost. Empty
// axes still show their outer levels: a 2 x 3 x 0 grid gives two planes of three empty rows.
nlohmann::json Nested(const Grid& grid) {
    auto planes = nlohmann::json::array();
    for (std::size_t x = 0; x < grid.SizeX(); ++x) {
        auto rows = nlohmann::json::array();
        for (std::size_t y = 0; y < grid.SizeY(); ++y) {
            auto row = nlohmann::json::array();
            for (std::size_t z = 0; z < grid.SizeZ(); ++z) row.push_back(grid(x, y, z));
            rows.push_back(row);
        }
        planes.push_back(rows);
    }
    return planes;
}

// Whether a document a standard reader read holds the grid's cells (integers or integral reals).
bool SameCells(const nlohmann::json& doc, const Grid& grid) {
    // Each length is compared before its elements are read, because indexing a const array past
    // its end is undefined in nlohmann::json.
    if (doc.size() != grid.SizeX()) return false;
    for (std::size_t x = 0; x < grid.SizeX(); ++x) {
        if (doc[x].size() != grid.SizeY()) return false;
        for (std::size_t y = 0; y < grid.SizeY(); ++y) {
            if (doc[x][y].size() != grid.SizeZ()) return false;
            for (std::size_t z = 0; z < grid.SizeZ(); ++z)
                if (doc[x][y][z].get<double>() != grid(x, y, z)) return false;
        }
    }
    return true;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text. Otherwise replacing "," by ", " would find its
    // own comma again and never end. In ",7,7," only the first 7 is replaced, since the comma
    // between them is used up, which does no harm here.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

struct Size {
    std::size_t x, y, z;
};

// Row lengths of 7, 8, 17 and 33 lie on or next to multiples of eight, where reading and writing
// whole words has to hand over to single cells. The first three sizes have an empty axis.
const Size kSizes[] = {{0, 0, 0}, {1, 0, 0}, {2, 3, 0}, {1, 1, 1}, {2, 3, 7}, {1, 2, 8}, {3, 2, 17}, {2, 2, 33}, {1, 1, 256}};

TEST(ByteGridJsonTest, WritesWhatAPlainWriterWritesAndReadsItBack) {
    for (const auto& size : kSizes) {
        Grid grid = MixedGrid(size.x, size.y, size.z);
        std::string text = ToJson(grid);
        EXPECT_EQ(text, Nested(grid).dump()) << size.x << "x" << size.y << "x" << size.z;
        Grid back = FromJson<Grid>(text);
        EXPECT_EQ(back.SizeX(), size.x);
        // Text cannot carry the sizes inside an empty axis: without planes it is just [], so the
        // inner sizes come back as 0.
        EXPECT_EQ(back.SizeY(), size.x ? size.y : 0);
        EXPECT_EQ(back.SizeZ(), size.x && size.y ? size.z : 0);
        EXPECT_EQ(back, grid);
    }
}

TEST(ByteGridJsonTest, EveryValueIsWrittenAndReadAsItself) {
    // The second row runs backwards, so the number of digits shrinks along a row as well as grows.
    Grid grid(1, 2, 256);
    for (std::size_t z = 0; z < 256; ++z) {
        grid(0, 0, z) = static_cast<std::uint8_t>(z);
        grid(0, 1, z) = static_cast<std::uint8_t>(255 - z);
    }
    auto doc = nlohmann::json::parse(ToJson(grid));
    for (std::size_t z = 0; z < 256; ++z) ASSERT_EQ(doc[0][0][z].get<int>(), static_cast<int>(z));
    EXPECT_EQ(FromJson<Grid>(ToJson(grid)), grid);
}

TEST(ByteGridJsonTest, ReadsEveryLayoutOfTheSameGrid) {
    const Grid grid = MixedGrid(3, 2, 19);
    const std::string compact = ToJson(grid);
    // A cell stored as a double is written with a decimal point, which gives the same grid spelled
    // as reals.
    auto reals = nlohmann::json::parse(compact);
    for (auto& plane : reals)
        for (auto& row : plane)
            for (auto& cell : row) cell = cell.get<double>();
    // Only white space and the spelling of numbers differ. 7e0, 40E-1 and 5.00 are still the whole
    // numbers 7, 4 and 5, so they must be accepted.
    const std::string layouts[] = {
        Nested(grid).dump(2),
        Nested(grid).dump(1, '\t'),
        ReplaceAll(compact, ",", ", "),
        ReplaceAll(compact, ",", " \r\n,\t"),
        ReplaceAll(ReplaceAll(compact, "[", " [ "), "]", " ] "),
        reals.dump(),                                // 3.0
        ReplaceAll(compact, ",7,", ",7e0,"),         // exponents in the middle of a run
        ReplaceAll(compact, ",4,", ",40E-1,"),
        ReplaceAll(compact, ",5,", ",5.00,"),
    };
    for (const auto& text : layouts) EXPECT_EQ(FromJson<Grid>(text), grid) << text;
}

TEST(ByteGridJsonTest, BadGridsThrowJsonErrorNamingThePlace) {
    // The expected message starts with the zero-based place: [1][0][9] is plane 1, row 0, cell 9.
    // The first row of the grid sets the length for all the others, and a longer row is counted to
    // its end, so the message says 13 and not 11.
    struct Case {
        const char* text;
        const char* messagePart;
    };
    const Case cases[] = {
        {"[[[1,2,3,4,5,6,7,8,9,0]],[[1,2,3,4,5,6,7,8,9]]]", "[1][0]: expected the length of the first row (10), found 9"},
        {"[[[1,2,3,4,5,6,7,8,9,0]],[[1,2,3,4,5,6,7,8,9,0,1]]]", "[1][0]: expected the length of the first row (10), found 11"},
        {"[[[0,0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0,0,0,0,0]]]", "[0][1]: expected the length of the first row (10), found 13"},
        {"[[[0,0,0,0,0,0,0,0,0,0]],[[0,0,0,0,0,0,0,0,0,256]]]", "[1][0][9]: 256 is out of range"},
        {"[[[0,0,0,0,0,0,0,0,0,0]],[[0,0,0,1000,0,0,0,0,0,0]]]", "[1][0][3]: 1000 is out of range"},
        {"[[[0,0,0,0,0,0,0,0,0,0]],[[0,0,0,0,-1,0,0,0,0,0]]]", "[1][0][4]: -1 is out of range"},
        {"[[[0,0,0,0,0,0,0,0,0,0]],[[0,0,1.5,0,0,0,0,0,0,0]]]", "[1][0][2]: expected an integer, found 1.5"},
        {"[[[0,0],[0,\"1\"]]]", "[0][1][1]: expected an integer, found string"},
        {"[[[0,0],[0,null]]]", "[0][1][1]: expected an integer, found null"},
        {"[[[0,0],[0,[1]]]]", "[0][1][1]: expected an integer, found array"},
        {"[[[0,0],5]]", "[0][1]: expected an array, found number"},
        {"[[[0]],[[0],[0]]]", "[1]: expected the length of the first row (1), found 2"},
        {"[[[0]],{}]", "[1]: expected an array, found object"},
        {"{\"0\":[]}", "top level: expected an array, found object"},
        {"[[[0,0],[00,1]]]", "does not parse"},
        {"[[[0,0,0,0,0,0,0,0,0,0],[0,0,0,0,0,0,0,0,0,0,]]]", "does not parse"},
        {"[[[0,0,0,0,0,0,0,0,0,0],[0,0,0,0,0 0,0,0,0,0]]]", "does not parse"},
        {"[[[0,0,0,0,0,0,0,0,0,0],[0,0,0,0,0;0,0,0,0,0]]]", "does not parse"},
        {"[[[0,0],[0,0", "does not parse"},
        {"[[[0,0],[0,1.]]]", "does not parse"},
    };
    for (const auto& c : cases) {
        // Caught by hand because the message matters as well as the type. An exception of another
        // type leaves the test body and fails the test.
        try {
            FromJson<Grid>(c.text);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const JsonError& e) {
            EXPECT_NE(std::string(e.what()).find(c.messagePart), std::string::npos) << c.text << " -> " << e.what();
        }
    }
}

TEST(ByteGridJsonTest, EveryCutShortTextIsRejected) {
    const std::string text = ToJson(MixedGrid(2, 2, 21));
    // Stops short of the full length. Each shorter piece, the empty one included, lacks at least
    // the last closing bracket.
    for (std::size_t length = 0; length < text.size(); ++length)
        EXPECT_THROW(FromJson<Grid>(std::string_view(text).substr(0, length)), JsonError) << length;
}

TEST(ByteGridJsonTest, ChangedBytesEitherReadConsistentlyOrThrowJsonError) {
    const std::string text = ToJson(MixedGrid(2, 2, 13));
    // Digits can leave a valid grid with other values, while the rest mostly break the structure
    // or a number. NUL and FF may not appear in JSON text at all.
    const char replacements[] = {'0', '9', ',', '[', ']', ' ', '.', '-', 'e', '"', '\0', '\xff'};
    for (std::size_t at = 0; at < text.size(); ++at) {
        for (char c : replacements) {
            std::string changed = text;
            changed[at] = c;
            try {
                Grid grid = FromJson<Grid>(changed);
                // A changed text that still reads must survive being written and read again.
                EXPECT_EQ(FromJson<Grid>(ToJson(grid)), grid) << changed;
                // A plain reader must find the same cells in the changed text. If it refuses what
                // was accepted here, its own exception is not a JsonError, so it passes the catch
                // below and fails the test.
                EXPECT_TRUE(SameCells(nlohmann::json::parse(changed), grid)) << changed;
            } catch (const JsonError&) {
            }
        }
    }
}

}  // namespace
