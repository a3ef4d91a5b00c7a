// Stands in for the OLE Variant that late-bound calls pass: Empty, a missing argument, Boolean, Byte, Integer,
// Long, Single, Double, String, arrays of those (one or two dimensions, VB bounds), a picture and an object.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/vb.h"
#include "platform/io/plugin_abi.h"

namespace plat {

class PluginObject;

enum class VariantType : int {
    Empty = QM_VT_EMPTY,
    Missing = QM_VT_MISSING,
    Boolean = QM_VT_BOOLEAN,
    Byte = QM_VT_BYTE,
    Integer = QM_VT_INTEGER,
    Long = QM_VT_LONG,
    Single = QM_VT_SINGLE,
    Double = QM_VT_DOUBLE,
    String = QM_VT_STRING,
    Array = QM_VT_ARRAY,
    Picture = QM_VT_PICTURE,
    Object = QM_VT_OBJECT,
};

// An array of one element type with VB bounds. Whole-number elements (Boolean, Byte, Integer, Long) keep the
// range of their type: storing a value outside it is the run-time error 6, a subscript outside the bounds 9.
class VariantArray {
public:
    VariantArray() = default;
    // One dimension: lbound To lbound + count - 1; two: (lbound1 To ..., lbound2 To ...).
    VariantArray(VariantType elem, int lbound, int count);
    VariantArray(VariantType elem, int lbound1, int count1, int lbound2, int count2);

    VariantType ElementType() const { return elem_; }
    int Dimensions() const { return dims_; }
    // dim is 1 or 2, as VB's LBound/UBound count them.
    int LBound(int dim = 1) const;
    int UBound(int dim = 1) const;
    int Count(int dim = 1) const;
    std::size_t Size() const;

    long long GetInt(int i, int j = 0) const;
    double GetReal(int i, int j = 0) const;
    const std::string& GetString(int i, int j = 0) const;
    void SetInt(int i, long long v, int j = 0);
    void SetReal(int i, double v, int j = 0);
    void SetString(int i, std::string v, int j = 0);

    // A Byte array's elements as bytes / from bytes (lbound 0 when made).
    std::vector<std::uint8_t> Bytes() const;
    static VariantArray FromBytes(const std::vector<std::uint8_t>& bytes);

    // Flat position of a subscript pair, or -1 when out of bounds.
    long long Offset(int i, int j) const;

private:
    void Init(VariantType elem, int dims, const int lbound[2], const int count[2]);
    bool IsWhole() const;
    bool IsReal() const;

    VariantType elem_ = VariantType::Long;
    int dims_ = 1;
    int lbound_[2] = {0, 0};
    int count_[2] = {0, 1};
    std::vector<long long> ints_;
    std::vector<double> reals_;
    std::vector<std::string> strings_;
};

class Variant {
public:
    Variant() = default;

    static Variant Missing();
    static Variant Boolean(bool b);
    static Variant Byte(std::uint8_t v);
    static Variant Integer(plat::Integer v);
    static Variant Long(plat::Long v);
    static Variant Single(float v);
    static Variant Double(double v);
    static Variant String(std::string utf8);
    static Variant Array(VariantArray a);
    static Variant Picture(std::string encodedImage);
    static Variant Object(std::shared_ptr<PluginObject> obj);

    VariantType Type() const { return type_; }
    bool IsEmpty() const { return type_ == VariantType::Empty; }

    // Conversions as VB's CBool/CLng/CDbl/CStr do them for the scalar types; anything else is the type-mismatch
    // run-time error 13 (and CLng out of range the overflow error 6).
    bool AsBoolean() const;
    plat::Long AsLong() const;
    plat::Integer AsInteger() const;
    double AsDouble() const;
    std::string AsString() const;

    // The stored array, picture bytes or object; the type-mismatch error when the variant holds something else.
    const VariantArray& GetArray() const;
    VariantArray& GetArray();
    const std::string& PictureBytes() const;
    const std::shared_ptr<PluginObject>& GetObject() const;

    // A short text for logs and tests, such as `Long 5`, `String "abc"`, `Byte(0 To 271)`.
    std::string Describe() const;

    // Used by the host: raw scalar storage.
    long long RawInt() const { return int_; }
    double RawReal() const { return real_; }
    const std::string& RawString() const { return str_; }

private:
    // A variant of the type holding the value in the storage of its kind.
    static Variant Whole(VariantType type, long long v);
    static Variant Real(VariantType type, double v);
    static Variant Text(VariantType type, std::string s);

    VariantType type_ = VariantType::Empty;
    long long int_ = 0;
    double real_ = 0;
    std::string str_; // String text or picture bytes
    VariantArray array_;
    std::shared_ptr<PluginObject> object_;
};

} // namespace plat
