/*
 * Pulls values out of JSON text one at a time, moving a cursor forward and throwing JsonError with
 * line and column where the text does not parse. Peek skips white space and names the next value's
 * kind without consuming it; the methods that read a value call it first and then move past that
 * value. Containers are walked with NextItem or NextMember, called with 0 at the opening bracket
 * and with a non-zero index once the previous value has been consumed. Skip is built from the same
 * steps, and Finish rejects trailing text.
 */
#include "engine/json/JsonReader.h"

#include <charconv>
#include <limits>
#include <optional>

#include "engine/http/Utf8.h"
#include "engine/json/JsonError.h"

namespace engine::json {
namespace {

constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// Characters a string holds as they are: printable ASCII other than the quote and backslash.
constexpr bool IsPlain(char c) {
    // Unsigned, so that bytes from 0x80 up compare above ASCII even where char is signed.
    auto u = static_cast<unsigned char>(c);
    return u >= 0x20 && u < 0x80 && c != '"' && c != '\\';
}

// Takes the digits without their sign. An empty result means the value does not fit in 64 bits,
// and ReadNumber then reads it as a real.
std::optional<Number> ExactInteger(const char* first, const char* last, bool negative) {
    std::uint64_t magnitude = 0;
    if (std::from_chars(first, last, magnitude).ec != std::errc{}) return std::nullopt;
    Number n;
    if (!negative) {
        n.unsignedValue = magnitude;
        return n;
    }
    // The negative range reaches one further than the positive: a magnitude of 2^63 is allowed,
    // and the unsigned subtraction wraps it to the bit pattern of the smallest int64.
    if (magnitude > std::uint64_t{1} << 63) return std::nullopt;
    n.type = Number::Type::Signed;
    n.signedValue = static_cast<std::int64_t>(0 - magnitude);
    return n;
}

// For a valid number that no double holds: whether it is too large (rather than too small).
bool TooLarge(std::string_view text) {
    std::size_t signLength = text[0] == '-' ? 1 : 0;
    std::size_t e = text.find_first_of("eE");
    std::string_view mantissa = text.substr(signLength, e == std::string_view::npos ? e : e - signLength);
    std::size_t dot = mantissa.find('.');
    auto integerDigits = static_cast<long long>(dot == std::string_view::npos ? mantissa.size() : dot);
    std::size_t first = mantissa.find_first_not_of("0.");
    if (first == std::string_view::npos) return false;
    // Power of ten of the first significant digit, before the exponent.
    long long lead = static_cast<long long>(first) < integerDigits ? integerDigits - static_cast<long long>(first) - 1
                                                                  : integerDigits - static_cast<long long>(first);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        std::size_t i = e + 1;
        bool negative = text[i] == '-';
        if (text[i] == '-' || text[i] == '+') ++i;
        // Stops once the exponent reaches a billion, so a long run of digits cannot overflow it.
        for (; i < text.size() && exponent < 1'000'000'000; ++i) exponent = exponent * 10 + (text[i] - '0');
        if (negative) exponent = -exponent;
    }
    // For 1e400 lead is 0 and the sum 400, so it is too large. For 0.001e-400 first is 4 and
    // integerDigits 1, so lead is -3 and the sum -403, too small.
    return lead + exponent > 0;
}

Number RealNumber(const char* first, const char* last) {
    Number n;
    n.type = Number::Type::Real;
    if (std::from_chars(first, last, n.realValue).ec == std::errc{}) return n;
    // When out of range, from_chars leaves the value unset and does not tell overflow from
    // underflow, so TooLarge picks infinity or zero. The sign is kept: -1e400 becomes minus
    // infinity.
    bool negative = *first == '-';
    double magnitude = TooLarge({first, static_cast<std::size_t>(last - first)}) ? std::numeric_limits<double>::infinity() : 0.0;
    n.realValue = negative ? -magnitude : magnitude;
    return n;
}

}  // namespace

double Number::AsDouble() const {
    switch (type) {
        // Integers beyond 2^53 may be rounded here.
        case Type::Unsigned: return static_cast<double>(unsignedValue);
        case Type::Signed: return static_cast<double>(signedValue);
        case Type::Real: break;
    }
    return realValue;
}

std::string Number::ToString() const {
    if (type == Type::Unsigned) return std::to_string(unsignedValue);
    if (type == Type::Signed) return std::to_string(signedValue);
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // at most 24 characters, so the buffer suffices. The 'n' searched for below keeps "inf" and
    // "nan" from getting a fraction.
    char buffer[32];
    std::string text(buffer, std::to_chars(buffer, buffer + sizeof buffer, realValue).ptr);
    // A real that looks like an integer is shown as one that was written with a fraction.
    if (text.find_first_of(".en") == std::string::npos) text += ".0";
    return text;
}

const char* KindName(Reader::Kind kind) {
    switch (kind) {
        case Reader::Kind::Null: return "null";
        case Reader::Kind::Boolean: return "boolean";
        case Reader::Kind::Number: return "number";
        case Reader::Kind::String: return "string";
        case Reader::Kind::Array: return "array";
        case Reader::Kind::Object: break;
    }
    return "object";
}

Reader::Reader(std::string_view text) : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {
    // A UTF-8 byte order mark is stepped over, since Peek would refuse it as the start of a value.
    if (text.starts_with("\xEF\xBB\xBF")) p_ += 3;
}

// The line and column are found by rescanning from the start, so reading needs no counters. Both
// begin at 1, and the column counts bytes. The place reported is p_, so the cursor must be on the
// offending character before the call.
void Reader::FailSyntax(std::string_view problem) const {
    std::size_t line = 1;
    const char* lineStart = begin_;
    for (const char* q = begin_; q < p_; ++q) {
        if (*q != '\n') continue;
        ++line;
        lineStart = q + 1;
    }
    std::string place = "line " + std::to_string(line) + ", column " + std::to_string(p_ - lineStart + 1);
    if (p_ == end_) place = "the end of the text (" + place + ")";
    throw JsonError("JSON text does not parse: " + std::string(problem) + " at " + place);
}

void Reader::SkipSpace() {
    while (p_ != end_ && IsSpace(*p_)) ++p_;
}

void Reader::Expect(char c, std::string_view problem) {
    if (p_ == end_ || *p_ != c) FailSyntax(problem);
    ++p_;
}

// The length is compared first, so nothing past the end is read. A matching prefix is enough: in
// "truex" the x is left for the next step to refuse.
bool Reader::Literal(std::string_view word) const {
    return static_cast<std::size_t>(end_ - p_) >= word.size() && std::string_view(p_, word.size()) == word;
}

// Consumes white space only. A number is recognised by its first character alone, so a lone "-"
// counts as a Number here and fails in ReadNumber.
Reader::Kind Reader::Peek() {
    SkipSpace();
    if (p_ == end_) FailSyntax("expected a value");
    switch (*p_) {
        case '{': return Kind::Object;
        case '[': return Kind::Array;
        case '"': return Kind::String;
        case 't':
            if (Literal("true")) return Kind::Boolean;
            break;
        case 'f':
            if (Literal("false")) return Kind::Boolean;
            break;
        case 'n':
            if (Literal("null")) return Kind::Null;
            break;
        default:
            if (*p_ == '-' || IsDigit(*p_)) return Kind::Number;
            break;
    }
    FailSyntax("expected a value");
}

void Reader::ReadNull() {
    if (Peek() != Kind::Null) FailSyntax("expected null");
    // Peek has matched the whole word, so its length can be added without a check.
    p_ += 4;
}

bool Reader::ReadBool() {
    if (Peek() != Kind::Boolean) FailSyntax("expected true or false");
    bool value = *p_ == 't';
    p_ += value ? 4 : 5;
    return value;
}

Number Reader::ReadNumber() {
    if (Peek() != Kind::Number) FailSyntax("expected a number");
    const char* start = p_;
    bool negative = *p_ == '-';
    if (negative) ++p_;
    const char* integerStart = p_;
    if (p_ == end_ || !IsDigit(*p_)) FailSyntax("expected a digit");
    // A leading zero ends the integer part: in "01" the 1 stays unread and the next step refuses
    // it.
    if (*p_ == '0') ++p_;
    else
        while (p_ != end_ && IsDigit(*p_)) ++p_;
    const char* integerEnd = p_;
    bool integral = true;
    if (p_ != end_ && *p_ == '.') {
        ++p_;
        if (p_ == end_ || !IsDigit(*p_)) FailSyntax("expected a digit after the decimal point");
        while (p_ != end_ && IsDigit(*p_)) ++p_;
        integral = false;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
        ++p_;
        if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
        if (p_ == end_ || !IsDigit(*p_)) FailSyntax("expected a digit in the exponent");
        while (p_ != end_ && IsDigit(*p_)) ++p_;
        integral = false;
    }
    // Only text without a fraction or exponent is tried as an exact integer: 12 stays an integer,
    // while 12.0, 1e3 and integers too large for 64 bits become reals.
    if (integral)
        if (auto exact = ExactInteger(integerStart, integerEnd, negative)) return *exact;
    return RealNumber(start, p_);
}

unsigned Reader::ReadHex4() {
    if (end_ - p_ < 4) {
        // Moves to the end so that the error reports the text as cut short.
        p_ = end_;
        FailSyntax("expected four hex digits after \\u");
    }
    unsigned value = 0;
    for (int i = 0; i < 4; ++i, ++p_) {
        char c = *p_;
        // Setting bit 0x20 folds A-F onto a-f; 16 marks a character that is no hex digit, as real
        // digits stop at 15.
        unsigned digit = IsDigit(c) ? c - '0' : (c | 0x20) >= 'a' && (c | 0x20) <= 'f' ? (c | 0x20) - 'a' + 10 : 16;
        if (digit == 16) FailSyntax("expected four hex digits after \\u");
        value = value * 16 + digit;
    }
    return value;
}

void Reader::AppendEscape(std::string& out) {
    ++p_;  // the backslash
    if (p_ == end_) FailSyntax("the string is not closed");
    char c = *p_++;
    switch (c) {
        case '"': out += '"'; return;
        case '\\': out += '\\'; return;
        case '/': out += '/'; return;
        case 'b': out += '\b'; return;
        case 'f': out += '\f'; return;
        case 'n': out += '\n'; return;
        case 'r': out += '\r'; return;
        case 't': out += '\t'; return;
        case 'u': break;
        // Steps back onto the unknown character so that the error points at it.
        default: --p_; FailSyntax("unknown escape in a string");
    }
    char32_t code = ReadHex4();
    if (code >= 0xDC00 && code <= 0xDFFF) FailSyntax("a low surrogate without a high one");
    if (code >= 0xD800 && code <= 0xDBFF) {
        if (!Literal("\\u")) FailSyntax("a high surrogate without a low one");
        p_ += 2;
        char32_t low = ReadHex4();
        if (low < 0xDC00 || low > 0xDFFF) FailSyntax("a high surrogate without a low one");
        // Joins a surrogate pair into one code point: D83D and DE00 give 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600.
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    utf8::Append(out, code);
}

// Copies each run of plain characters with one append. What stops a run is the closing quote, an
// escape, a control character or a non-ASCII byte, and each is dealt with before the next run
// starts. If reading fails, out keeps the part read so far.
void Reader::ReadString(std::string& out) {
    out.clear();
    if (Peek() != Kind::String) FailSyntax("expected a string");
    ++p_;
    for (;;) {
        const char* run = p_;
        while (p_ != end_ && IsPlain(*p_)) ++p_;
        out.append(run, p_);
        if (p_ == end_) FailSyntax("the string is not closed");
        auto c = static_cast<unsigned char>(*p_);
        if (c == '"') {
            ++p_;
            return;
        }
        if (c == '\\') {
            AppendEscape(out);
            continue;
        }
        if (c < 0x20) FailSyntax("a control character in a string must be escaped");
        std::size_t length = 0;
        if (!utf8::Next(std::string_view(p_, static_cast<std::size_t>(end_ - p_)), length))
            FailSyntax("the string is not valid UTF-8");
        out.append(p_, length);
        p_ += length;
    }
}

std::string Reader::ReadString() {
    std::string out;
    ReadString(out);
    return out;
}

// Index 0 opens the array; any other index means an item was just consumed, and its exact value
// does not matter. After a comma the result is true without looking further, so in "[1,]" it is
// the following Peek that fails, on the bracket.
bool Reader::NextItem(std::size_t index) {
    SkipSpace();
    if (index == 0) {
        Expect('[', "expected an array");
        SkipSpace();
    } else if (p_ != end_ && *p_ == ',') {
        ++p_;
        return true;
    } else if (p_ == end_ || *p_ != ']') {
        FailSyntax("expected ',' or ']'");
    }
    if (p_ == end_ || *p_ != ']') return true;
    ++p_;
    return false;
}

// Also consumes the name and the colon, leaving the cursor before the member's value. Repeated
// names are passed on as they come; noticing them is up to the caller.
bool Reader::NextMember(std::size_t index, std::string& key) {
    SkipSpace();
    if (index == 0) {
        Expect('{', "expected an object");
        SkipSpace();
    }
    // Tested before the comma, so one check serves both an empty object and the end of a filled
    // one. After a comma a name is required, so {"a":1,} fails.
    if (p_ != end_ && *p_ == '}') {
        ++p_;
        return false;
    }
    if (index != 0) {
        Expect(',', "expected ',' or '}'");
        SkipSpace();
    }
    if (p_ == end_ || *p_ != '"') FailSyntax("expected a member name");
    ReadString(key);
    SkipSpace();
    Expect(':', "expected ':' after the member name");
    return true;
}

// Iterative, so that no nesting depth can exhaust the stack.
void Reader::Skip() {
    std::string open;  // the closing bracket of each container entered
    for (;;) {
        switch (Peek()) {
            // An empty container is complete at once; a filled one is noted in open, and the next
            // round handles its first value.
            case Kind::Array:
                if (NextItem(0)) {
                    open += ']';
                    continue;
                }
                break;
            case Kind::Object:
                if (NextMember(0, scratch_)) {
                    open += '}';
                    continue;
                }
                break;
            // Strings are fully read, not just scanned for a quote, so bad escapes and bad UTF-8
            // are errors even in ignored values.
            case Kind::String: ReadString(scratch_); break;
            case Kind::Number: ReadNumber(); break;
            case Kind::Boolean: ReadBool(); break;
            case Kind::Null: ReadNull(); break;
        }
        // A value is complete: step to the next one, closing the containers that end here.
        for (;;) {
            if (open.empty()) return;
            // Any non-zero index would do here. In [[1],2], after the 1 the inner bracket pops one
            // entry, then the outer array finds its comma and the main loop goes on to 2.
            bool more = open.back() == ']' ? NextItem(1) : NextMember(1, scratch_);
            if (more) break;
            open.pop_back();
        }
    }
}

// Needed after the top-level value, because the readers stop right behind it: the second number in
// "1 2" is refused only here.
void Reader::Finish() {
    SkipSpace();
    if (p_ != end_) FailSyntax("unexpected text after the value");
}

}  // namespace engine::json
