#pragma once
// A pull reader over JSON text: values are read in the order they stand, without building a
// tree first. Everything it reads is checked against the JSON grammar (RFC 8259, UTF-8);
// text that breaks it throws JsonError "JSON text does not parse: <problem> at line L, column C".
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::json {

// One JSON number, kept the way it was written: integers without fraction or exponent that
// fit 64 bits stay exact, everything else is a double.
struct Number {
    enum class Type { Unsigned, Signed, Real };
    Type type = Type::Unsigned;
    std::uint64_t unsignedValue = 0;  // Type::Unsigned
    std::int64_t signedValue = 0;     // Type::Signed (negative integers)
    double realValue = 0;             // Type::Real

    double AsDouble() const;
    // The value as error messages show it ("1.5", "1e+300", "256").
    std::string ToString() const;
};

class Reader {
public:
    enum class Kind { Null, Boolean, Number, String, Array, Object };

    // A leading UTF-8 byte-order mark is passed over, as other readers do.
    explicit Reader(std::string_view text);

    // Skips white space and tells what the next value is; a syntax error when none starts here.
    Kind Peek();
    void ReadNull();
    bool ReadBool();
    Number ReadNumber();
    void ReadString(std::string& out);
    std::string ReadString();

    // Walks an array: index 0 enters it, each later call steps past the separator. True while
    // an item follows (read or Skip it before the next call); false once the array is closed.
    //     for (std::size_t i = 0; reader.NextItem(i); ++i) Read(...);
    bool NextItem(std::size_t index);
    // The same for an object; fills key with the member name and leaves the cursor at its value.
    bool NextMember(std::size_t index, std::string& key);

    // Reads past the next value of any kind, however deeply nested, checking its syntax.
    void Skip();
    // Only white space may follow the value that was read.
    void Finish();

    // For codecs that scan the text themselves: the unread text is [Cursor(), End()).
    const char* Cursor() const { return p_; }
    const char* End() const { return end_; }
    void Seek(const char* position) { p_ = position; }

    [[noreturn]] void FailSyntax(std::string_view problem) const;

private:
    void SkipSpace();
    void Expect(char c, std::string_view problem);
    bool Literal(std::string_view word) const;
    void AppendEscape(std::string& out);
    unsigned ReadHex4();

    const char* begin_;
    const char* p_;
    const char* end_;
    std::string scratch_;  // strings read only to be skipped
};

// "null", "boolean", "number", "string", "array" or "object".
const char* KindName(Reader::Kind kind);

}  // namespace engine::json
