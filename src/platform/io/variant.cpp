/*
 * Implements a value tagged with its type, and an array of one or two dimensions whose elements
 * share a type. The tag decides which storage slot is live: whole numbers, reals and text each
 * have one, and arrays and objects have their own. Conversions read that slot through shared
 * helpers that round, check the range and raise type mismatch or overflow, so both classes follow
 * the same rules. Array access first turns its subscripts into a checked offset, then looks at the
 * element type.
 */
#include "platform/io/variant.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/core/runtime_error.h"

namespace plat {

namespace {

[[noreturn]] void TypeMismatch() {
    Raise(ErrNo::TypeMismatch, "Type mismatch");
}

// Boolean counts as whole because it is stored as the number 0 or -1; number conversions then need
// no case of their own for it.
bool IsWholeType(VariantType t) {
    return t == VariantType::Boolean || t == VariantType::Byte || t == VariantType::Integer || t == VariantType::Long;
}
bool IsRealType(VariantType t) {
    return t == VariantType::Single || t == VariantType::Double;
}

// The range check of storing a whole number into a typed slot.
long long CheckWhole(VariantType t, long long v) {
    switch (t) {
    case VariantType::Boolean:
        // A Boolean cannot overflow: any nonzero number, 5 for instance, is stored as -1.
        return v != 0 ? -1 : 0;
    case VariantType::Byte:
        if (v < 0 || v > 255) Raise(ErrNo::Overflow, "Overflow");
        return v;
    case VariantType::Integer:
        if (v < -32768 || v > 32767) Raise(ErrNo::Overflow, "Overflow");
        return v;
    default:
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
            Raise(ErrNo::Overflow, "Overflow");
        return v;
    }
}

// Rounds in the current floating-point mode, by default to nearest with ties to even: 2.5 gives 2
// and 3.5 gives 4.
long long RoundToWhole(double v) {
    const double r = std::nearbyint(v);
    // Written as a negated range test so that NaN, which fails both comparisons, raises as well.
    // The limits lie just inside the range of a 64-bit integer, which keeps the cast below
    // defined.
    if (!(r >= -9.2e18 && r <= 9.2e18)) Raise(ErrNo::Overflow, "Overflow");
    return static_cast<long long>(r);
}

// Fifteen significant digits hide the usual binary noise: 0.1 + 0.2 prints as 0.3.
std::string RealText(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

const char* TypeName(VariantType t) {
    switch (t) {
    case VariantType::Empty:
        return "Empty";
    case VariantType::Missing:
        return "Missing";
    case VariantType::Boolean:
        return "Boolean";
    case VariantType::Byte:
        return "Byte";
    case VariantType::Integer:
        return "Integer";
    case VariantType::Long:
        return "Long";
    case VariantType::Single:
        return "Single";
    case VariantType::Double:
        return "Double";
    case VariantType::String:
        return "String";
    case VariantType::Array:
        return "Array";
    case VariantType::Picture:
        return "Picture";
    case VariantType::Object:
        return "Object";
    }
    return "?";
}

} // namespace

// ---- VariantArray ----

VariantArray::VariantArray(VariantType elem, int lbound, int count) {
    const int lb[2] = {lbound, 0};
    // The unused second dimension has count 1, so size and offset arithmetic work the same for one
    // and two dimensions.
    const int n[2] = {count, 1};
    Init(elem, 1, lb, n);
}

VariantArray::VariantArray(VariantType elem, int lbound1, int count1, int lbound2, int count2) {
    const int lb[2] = {lbound1, lbound2};
    const int n[2] = {count1, count2};
    Init(elem, 2, lb, n);
}

// Checks the element type, the bounds and the total before any element is allocated. A count of 0
// is allowed and makes an empty array.
void VariantArray::Init(VariantType elem, int dims, const int lbound[2], const int count[2]) {
    if (!IsWholeType(elem) && !IsRealType(elem) && elem != VariantType::String)
        Raise(ErrNo::TypeMismatch, "Type mismatch");
    if (dims < 1 || dims > 2) Raise(ErrNo::SubscriptOutOfRange, "Subscript out of range");
    // Large enough for any array the client and the plug-in exchange; a bigger one is refused, not allocated.
    constexpr long long kMaxElements = 16 * 1024 * 1024;
    long long total = 1;
    for (int d = 0; d < 2; ++d) {
        lbound_[d] = d < dims ? lbound[d] : 0;
        count_[d] = d < dims ? count[d] : 1;
        if (count_[d] < 0) Raise(ErrNo::SubscriptOutOfRange, "Subscript out of range");
        // Keeps the upper bound within int, so that UBound can return it. The sum is done in 64
        // bits: a lower bound of 2147483647 passes with count 1 and is refused with count 2.
        if (static_cast<long long>(lbound_[d]) + count_[d] - 1 > std::numeric_limits<int>::max())
            Raise(ErrNo::SubscriptOutOfRange, "Subscript out of range");
        total *= count_[d];
        // Tested after each dimension, so the product stays small enough for the next
        // multiplication not to overflow.
        if (total > kMaxElements) Raise(static_cast<ErrNo>(7), "Out of memory");
    }
    elem_ = elem;
    dims_ = dims;
    ints_.clear();
    reals_.clear();
    strings_.clear();
    // Only the vector that fits the element type gets elements, the other two stay empty.
    // Accessors must therefore test the type before they index.
    if (IsWholeType(elem))
        ints_.assign(static_cast<std::size_t>(total), 0);
    else if (IsRealType(elem))
        reals_.assign(static_cast<std::size_t>(total), 0.0);
    else
        strings_.assign(static_cast<std::size_t>(total), std::string());
}

bool VariantArray::IsWhole() const {
    return IsWholeType(elem_);
}
bool VariantArray::IsReal() const {
    return IsRealType(elem_);
}

// Dimensions are numbered from 1, while the stored arrays start at 0.
int VariantArray::LBound(int dim) const {
    if (dim < 1 || dim > dims_) Raise(ErrNo::SubscriptOutOfRange, "Subscript out of range");
    return lbound_[dim - 1];
}
int VariantArray::UBound(int dim) const {
    if (dim < 1 || dim > dims_) Raise(ErrNo::SubscriptOutOfRange, "Subscript out of range");
    // For an empty dimension this is one below the lower bound: 0 To -1 when the lower bound is 0.
    return lbound_[dim - 1] + count_[dim - 1] - 1;
}
int VariantArray::Count(int dim) const {
    if (dim < 1 || dim > dims_) Raise(ErrNo::SubscriptOutOfRange, "Subscript out of range");
    return count_[dim - 1];
}
std::size_t VariantArray::Size() const {
    return static_cast<std::size_t>(count_[0]) * static_cast<std::size_t>(count_[1]);
}

// Returns -1 instead of raising when a subscript is out of range. The second subscript varies
// fastest: with bounds 1 To 2 and 0 To 2, element (2, 1) is at 1 * 3 + 1 = 4. A one-dimensional
// array ignores j.
long long VariantArray::Offset(int i, int j) const {
    const long long a = static_cast<long long>(i) - lbound_[0];
    const long long b = dims_ == 2 ? static_cast<long long>(j) - lbound_[1] : 0;
    if (a < 0 || a >= count_[0] || b < 0 || b >= count_[1]) return -1;
    return a * count_[1] + b;
}

namespace {
// Turns the -1 of Offset into the subscript error. The accessors call it first, so a bad subscript
// is reported before a wrong element type.
std::size_t At(const VariantArray& a, int i, int j) {
    long long off = a.Offset(i, j);
    if (off < 0) Raise(ErrNo::SubscriptOutOfRange, "Subscript out of range");
    return static_cast<std::size_t>(off);
}
} // namespace

// Real elements are rounded. String elements are not parsed as numbers here but raise type
// mismatch.
long long VariantArray::GetInt(int i, int j) const {
    const std::size_t k = At(*this, i, j);
    if (IsWhole()) return ints_[k];
    if (IsReal()) return RoundToWhole(reals_[k]);
    TypeMismatch();
}

double VariantArray::GetReal(int i, int j) const {
    const std::size_t k = At(*this, i, j);
    if (IsReal()) return reals_[k];
    if (IsWhole()) return static_cast<double>(ints_[k]);
    TypeMismatch();
}

// Returns a reference into the array, so it must not be kept beyond the array's life.
const std::string& VariantArray::GetString(int i, int j) const {
    const std::size_t k = At(*this, i, j);
    if (elem_ != VariantType::String) TypeMismatch();
    return strings_[k];
}

void VariantArray::SetInt(int i, long long v, int j) {
    const std::size_t k = At(*this, i, j);
    // The range check runs before the assignment: storing 300 in a Byte array raises overflow and
    // leaves the old element.
    if (IsWhole())
        ints_[k] = CheckWhole(elem_, v);
    else if (IsReal())
        reals_[k] = static_cast<double>(v);
    else
        TypeMismatch();
}

void VariantArray::SetReal(int i, double v, int j) {
    const std::size_t k = At(*this, i, j);
    // A Single element is held in a double but narrowed to float first, so it keeps no more
    // precision than its type has. For whole types rounding precedes the range check: a Byte takes
    // 255.4 as 255, while 255.5 rounds to 256 and overflows.
    if (IsReal())
        reals_[k] = elem_ == VariantType::Single ? static_cast<double>(static_cast<float>(v)) : v;
    else if (IsWhole())
        ints_[k] = CheckWhole(elem_, RoundToWhole(v));
    else
        TypeMismatch();
}

void VariantArray::SetString(int i, std::string v, int j) {
    const std::size_t k = At(*this, i, j);
    if (elem_ != VariantType::String) TypeMismatch();
    strings_[k] = std::move(v);
}

// Copies the elements in storage order, so a two-dimensional array comes out row by row. Other
// element types are refused, even when their values would fit a byte.
std::vector<std::uint8_t> VariantArray::Bytes() const {
    if (elem_ != VariantType::Byte) TypeMismatch();
    std::vector<std::uint8_t> out(ints_.size());
    for (std::size_t k = 0; k < ints_.size(); ++k)
        out[k] = static_cast<std::uint8_t>(ints_[k]);
    return out;
}

VariantArray VariantArray::FromBytes(const std::vector<std::uint8_t>& bytes) {
    // The lower bound is 0, and the constructor's element limit applies to the input too.
    VariantArray a(VariantType::Byte, 0, static_cast<int>(bytes.size()));
    for (std::size_t k = 0; k < bytes.size(); ++k)
        a.ints_[k] = bytes[k];
    return a;
}

// ---- Variant ----

Variant Variant::Missing() {
    Variant v;
    v.type_ = VariantType::Missing;
    return v;
}
// Stores the number without a range check. The public makers below rely on their parameter types
// to keep it within the type's range.
Variant Variant::Whole(VariantType type, long long i) {
    Variant v;
    v.type_ = type;
    v.int_ = i;
    return v;
}
Variant Variant::Real(VariantType type, double d) {
    Variant v;
    v.type_ = type;
    v.real_ = d;
    return v;
}
Variant Variant::Text(VariantType type, std::string s) {
    Variant v;
    v.type_ = type;
    v.str_ = std::move(s);
    return v;
}

Variant Variant::Boolean(bool b) {
    // True is -1, the same value that CheckWhole stores in a Boolean array element.
    return Whole(VariantType::Boolean, b ? -1 : 0);
}
Variant Variant::Byte(std::uint8_t b) {
    return Whole(VariantType::Byte, b);
}
Variant Variant::Integer(plat::Integer i) {
    return Whole(VariantType::Integer, i);
}
Variant Variant::Long(plat::Long l) {
    return Whole(VariantType::Long, l);
}
Variant Variant::Single(float f) {
    return Real(VariantType::Single, f);
}
Variant Variant::Double(double d) {
    return Real(VariantType::Double, d);
}
Variant Variant::String(std::string s) {
    return Text(VariantType::String, std::move(s));
}
Variant Variant::Array(VariantArray a) {
    Variant v;
    v.type_ = VariantType::Array;
    v.array_ = std::move(a);
    return v;
}
Variant Variant::Picture(std::string bytes) {
    // Picture bytes share the text slot with String; only the type tag keeps AsString from handing
    // them out as text.
    return Text(VariantType::Picture, std::move(bytes));
}
Variant Variant::Object(std::shared_ptr<PluginObject> obj) {
    Variant v;
    v.type_ = VariantType::Object;
    v.object_ = std::move(obj);
    return v;
}

// Text counts as a Boolean word only in the spellings tested here; other text must read as a
// number, so "2" is true and "yes" raises type mismatch.
bool Variant::AsBoolean() const {
    if (type_ == VariantType::Empty) return false;
    if (IsWholeType(type_)) return int_ != 0;
    if (IsRealType(type_)) return real_ != 0;
    if (type_ == VariantType::String) {
        if (str_ == "True" || str_ == "true") return true;
        if (str_ == "False" || str_ == "false") return false;
        return AsDouble() != 0;
    }
    TypeMismatch();
}

// Reals and numeric text are rounded before the range check, so "2.5" gives 2 by default. Missing,
// arrays, pictures and objects raise type mismatch.
plat::Long Variant::AsLong() const {
    long long v = 0;
    if (type_ == VariantType::Empty)
        v = 0;
    else if (IsWholeType(type_))
        v = int_;
    else if (IsRealType(type_) || type_ == VariantType::String)
        v = RoundToWhole(AsDouble());
    else
        TypeMismatch();
    return static_cast<plat::Long>(CheckWhole(VariantType::Long, v));
}

plat::Integer Variant::AsInteger() const {
    // Goes through AsLong, so conversion and rounding happen in one place: 40000 passes as a Long
    // and then overflows here.
    return static_cast<plat::Integer>(CheckWhole(VariantType::Integer, AsLong()));
}

double Variant::AsDouble() const {
    if (type_ == VariantType::Empty) return 0;
    if (IsWholeType(type_)) return static_cast<double>(int_);
    if (IsRealType(type_)) return real_;
    if (type_ == VariantType::String) {
        const char* s = str_.c_str();
        char* end = nullptr;
        const double d = std::strtod(s, &end);
        // Trailing spaces are accepted, any other leftover is not: "12 " reads as 12 and "12x"
        // raises type mismatch.
        while (end && *end == ' ')
            ++end;
        if (end == s || (end && *end != '\0')) TypeMismatch();
        return d;
    }
    TypeMismatch();
}

std::string Variant::AsString() const {
    switch (type_) {
    case VariantType::Empty:
        return {};
    case VariantType::Boolean:
        return int_ ? "True" : "False";
    case VariantType::Byte:
    case VariantType::Integer:
    case VariantType::Long:
        return std::to_string(int_);
    case VariantType::Single:
        return RealText(static_cast<float>(real_));
    case VariantType::Double:
        return RealText(real_);
    case VariantType::String:
        return str_;
    // Missing, arrays, pictures and objects have no text form here; Describe covers them.
    default:
        TypeMismatch();
    }
}

const VariantArray& Variant::GetArray() const {
    if (type_ != VariantType::Array) TypeMismatch();
    return array_;
}
// Gives access to the stored array itself, so a caller can change elements in place without
// building a new Variant.
VariantArray& Variant::GetArray() {
    if (type_ != VariantType::Array) TypeMismatch();
    return array_;
}
const std::string& Variant::PictureBytes() const {
    if (type_ != VariantType::Picture) TypeMismatch();
    return str_;
}
// The pointer may be null even when the type is Object, so callers must test it before use.
const std::shared_ptr<PluginObject>& Variant::GetObject() const {
    if (type_ != VariantType::Object) TypeMismatch();
    return object_;
}

// Makes a readable text that also names the type, for example "Long 5". Unlike AsString it has a
// form for arrays, pictures and objects; picture bytes are given only as a count.
std::string Variant::Describe() const {
    switch (type_) {
    case VariantType::Empty:
    case VariantType::Missing:
        return TypeName(type_);
    case VariantType::Boolean:
        return int_ ? "Boolean True" : "Boolean False";
    case VariantType::Byte:
    case VariantType::Integer:
    case VariantType::Long:
    case VariantType::Single:
    case VariantType::Double:
        // The types grouped here are all ones that AsString accepts, so this call does not raise
        // type mismatch.
        return std::string(TypeName(type_)) + " " + AsString();
    case VariantType::String:
        return "String \"" + str_ + "\"";
    case VariantType::Picture:
        return "Picture " + std::to_string(str_.size()) + " bytes";
    case VariantType::Object:
        return object_ ? "Object" : "Object Nothing";
    case VariantType::Array: {
        // Shows the element type and bounds but no elements, as in "Long(1 To 2, 0 To 4)".
        std::string s = std::string(TypeName(array_.ElementType())) + "(";
        for (int d = 1; d <= array_.Dimensions(); ++d) {
            if (d > 1) s += ", ";
            s += std::to_string(array_.LBound(d)) + " To " + std::to_string(array_.UBound(d));
        }
        return s + ")";
    }
    }
    return "?";
}

} // namespace plat
