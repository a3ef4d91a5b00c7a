// A scriptable plug-in module for tests: every component it creates records each call with its arguments and
// answers as the test configured it through the control members below. The script and the record belong to the
// loaded module, so a test can configure answers before the code under test creates its own object.
//
// Control members (not recorded):
//   QmScript(member, result [, argIndex, value]...)  later calls of `member` return `result` and write each
//                                                    `value` into their argument `argIndex` (0-based)
//   QmFail(member, number, text)                     later calls of `member` fail with that error
//   QmThrow(member, text)                            later calls of `member` let a C++ exception out
//   QmCalls()                                        String array (0 To n-1) of the recorded calls
//   QmClear()                                        forgets the script and the record
// A member that is neither scripted nor a control member is recorded and reported unknown.
#include <cctype>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/io/plugin_abi.h"

#ifndef QM_TEST_ABI_VERSION
// A build may set another number to get a module that reports a foreign ABI version. Only the
// reported number changes; the check of the host in qm_plugin_entry still uses
// QM_PLUGIN_ABI_VERSION.
#define QM_TEST_ABI_VERSION QM_PLUGIN_ABI_VERSION
#endif
#ifndef QM_TEST_PROG_ID
#define QM_TEST_PROG_ID "QmTest.Scripted"
#endif

namespace {

// Set by qm_plugin_entry before it creates an object, and used by every read, write and error
// below. The table is borrowed, so it must stay valid as long as the module is in use.
const qm_host_api* gHost = nullptr;

// A variant's value as the module keeps it between calls.
struct Value {
    // `type` decides which other fields count: `i` for whole numbers, `r` for reals, `s` for
    // bytes. An array fills just one of the three vectors, chosen by `elem`.
    int32_t type = QM_VT_EMPTY;
    int64_t i = 0;
    double r = 0;
    std::string s; // string or picture bytes
    int32_t elem = 0, dims = 0, lbound[2] = {0, 0}, count[2] = {0, 1};
    std::vector<int64_t> ints;
    std::vector<double> reals;
    std::vector<std::string> strings;
};

bool IsWhole(int32_t t) {
    return t == QM_VT_BOOLEAN || t == QM_VT_BYTE || t == QM_VT_INTEGER || t == QM_VT_LONG;
}
bool IsReal(int32_t t) {
    return t == QM_VT_SINGLE || t == QM_VT_DOUBLE;
}

// Copies the content out of the host's variant, since a scripted value must outlast the call that
// brought it. For Empty, Missing and Object only the type is kept.
Value Read(const qm_variant* v) {
    Value out;
    out.type = gHost->type(v);
    if (IsWhole(out.type)) {
        gHost->get_int(v, &out.i);
    } else if (IsReal(out.type)) {
        gHost->get_real(v, &out.r);
    } else if (out.type == QM_VT_STRING) {
        const char* p = nullptr;
        size_t n = 0;
        gHost->get_string(v, &p, &n);
        // Copying by length keeps zero bytes inside the text.
        out.s.assign(p, n);
    } else if (out.type == QM_VT_PICTURE) {
        const uint8_t* p = nullptr;
        size_t n = 0;
        gHost->get_picture(v, &p, &n);
        out.s.assign(reinterpret_cast<const char*>(p), n);
    } else if (out.type == QM_VT_ARRAY) {
        gHost->array_info(v, &out.elem, &out.dims, out.lbound, out.count);
        // The second index runs fastest, and Write relies on the same order. In an array (1 To 2,
        // 0 To 2) the element (2, 1) has a = 1 and b = 1, so it lands at position 1 * 3 + 1 = 4.
        for (int32_t a = 0; a < out.count[0]; ++a) {
            for (int32_t b = 0; b < (out.dims == 2 ? out.count[1] : 1); ++b) {
                // The loops count from 0 while the host wants real indexes, so the lower bounds
                // are added back. A one-dimensional array passes 0 as its second index.
                const int32_t i = out.lbound[0] + a, j = out.dims == 2 ? out.lbound[1] + b : 0;
                if (IsWhole(out.elem)) {
                    int64_t x = 0;
                    gHost->get_elem_int(v, i, j, &x);
                    out.ints.push_back(x);
                } else if (IsReal(out.elem)) {
                    double x = 0;
                    gHost->get_elem_real(v, i, j, &x);
                    out.reals.push_back(x);
                } else {
                    const char* p = nullptr;
                    size_t n = 0;
                    gHost->get_elem_string(v, i, j, &p, &n);
                    out.strings.emplace_back(p, n);
                }
            }
        }
    }
    return out;
}

// The target takes the type of the scripted value, whatever it held before: a Long argument
// becomes a Double if the script says so. For arrays, the vector that `elem` selects must hold one
// entry per element, as Read leaves it.
void Write(qm_variant* v, const Value& x) {
    if (IsWhole(x.type)) {
        gHost->set_int(v, x.type, x.i);
    } else if (IsReal(x.type)) {
        gHost->set_real(v, x.type, x.r);
    } else if (x.type == QM_VT_STRING) {
        gHost->set_string(v, x.s.data(), x.s.size());
    } else if (x.type == QM_VT_PICTURE) {
        gHost->set_picture(v, reinterpret_cast<const uint8_t*>(x.s.data()), x.s.size());
    } else if (x.type == QM_VT_ARRAY) {
        // The shape has to be set first, because the element calls below address positions within
        // it.
        gHost->set_array(v, x.elem, x.dims, x.lbound, x.count);
        std::size_t k = 0;
        for (int32_t a = 0; a < x.count[0]; ++a) {
            for (int32_t b = 0; b < (x.dims == 2 ? x.count[1] : 1); ++b, ++k) {
                const int32_t i = x.lbound[0] + a, j = x.dims == 2 ? x.lbound[1] + b : 0;
                if (IsWhole(x.elem))
                    gHost->set_elem_int(v, i, j, x.ints[k]);
                else if (IsReal(x.elem))
                    gHost->set_elem_real(v, i, j, x.reals[k]);
                else
                    gHost->set_elem_string(v, i, j, x.strings[k].data(), x.strings[k].size());
            }
        }
    } else {
        // Empty, Missing and Object all end up here, so a scripted Missing is written as Empty.
        gHost->set_empty(v);
    }
}

const char* TypeName(int32_t t) {
    switch (t) {
    case QM_VT_EMPTY:
        return "Empty";
    case QM_VT_MISSING:
        return "Missing";
    case QM_VT_BOOLEAN:
        return "Boolean";
    case QM_VT_BYTE:
        return "Byte";
    case QM_VT_INTEGER:
        return "Integer";
    case QM_VT_LONG:
        return "Long";
    case QM_VT_SINGLE:
        return "Single";
    case QM_VT_DOUBLE:
        return "Double";
    case QM_VT_STRING:
        return "String";
    case QM_VT_ARRAY:
        return "Array";
    case QM_VT_PICTURE:
        return "Picture";
    case QM_VT_OBJECT:
        return "Object";
    default:
        return "?";
    }
}

// The same short forms as the host's Variant::Describe, so a test can compare either side.
std::string Describe(const Value& x) {
    char buf[64];
    if (x.type == QM_VT_BOOLEAN) return x.i ? "Boolean True" : "Boolean False";
    if (IsWhole(x.type)) return std::string(TypeName(x.type)) + " " + std::to_string(x.i);
    if (IsReal(x.type)) {
        // A Single is narrowed to float before printing, so its rounding shows: 0.1 gives
        // 0.100000001490116, whereas a Double gives 0.1.
        std::snprintf(buf, sizeof buf, "%.15g",
                      x.type == QM_VT_SINGLE ? static_cast<double>(static_cast<float>(x.r)) : x.r);
        return std::string(TypeName(x.type)) + " " + buf;
    }
    if (x.type == QM_VT_STRING) return "String \"" + x.s + "\"";
    if (x.type == QM_VT_PICTURE) return "Picture " + std::to_string(x.s.size()) + " bytes";
    if (x.type == QM_VT_ARRAY) {
        std::string s = std::string(TypeName(x.elem)) + "(";
        for (int d = 0; d < x.dims; ++d) {
            if (d) s += ", ";
            // The upper bound is lower bound plus count minus 1: 1 with a count of 2 gives "1 To
            // 2", and an empty array from 0 gives "0 To -1".
            s += std::to_string(x.lbound[d]) + " To " + std::to_string(x.lbound[d] + x.count[d] - 1);
        }
        return s + ")";
    }
    return TypeName(x.type);
}

// Script keys and called names both pass through here, so a script for "GetItem" also answers
// "getitem". A null pointer gives an empty name. The cast to unsigned char is needed because
// tolower is undefined for negative values.
std::string Fold(const char* s) {
    std::string out(s ? s : "");
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The answer for one member. Invoke tests `throws` first, then `fails`, and only then uses the
// writes and the result. Each control call stores a whole new entry, so QmScript after QmFail also
// ends the failure.
struct Scripted {
    Value result;
    std::vector<std::pair<int32_t, Value>> writes;
    bool fails = false;
    bool throws = false;
    int32_t errNumber = 0;
    std::string errText;
};

// Keyed by the folded member name, and shared by all objects the module has created.
std::map<std::string, Scripted> gScript;
std::vector<std::string> gCalls;

// Expects `name` already folded. `handled` tells the caller whether this was a control member; the
// return code cannot, since QM_OK is also returned for other names.
int32_t Control(const std::string& name, qm_variant* const* args, int32_t argc, qm_variant* result, qm_error* error,
                bool& handled) {
    // Set before the arguments are checked, so a malformed control call is reported as error 5
    // instead of being recorded as an ordinary call.
    handled = true;
    auto bad = [&](const char* why) {
        gHost->set_error(error, 5, why);
        return static_cast<int32_t>(QM_E_FAILED);
    };
    if (name == "qmscript") {
        // The member and its result make two arguments and each write adds two more, so the count
        // must be even: four arguments mean one write, three are refused.
        if (argc < 2 || argc % 2 != 0) return bad("QmScript(member, result [, argIndex, value]...)");
        Scripted s;
        s.result = Read(args[1]);
        // The index must arrive as a whole-number type. Read leaves `i` at 0 for a Double or a
        // String, which would direct the write to argument 0.
        for (int32_t k = 2; k + 1 < argc; k += 2)
            s.writes.emplace_back(static_cast<int32_t>(Read(args[k]).i), Read(args[k + 1]));
        gScript[Fold(Read(args[0]).s.c_str())] = std::move(s);
        return QM_OK;
    }
    if (name == "qmfail") {
        if (argc != 3) return bad("QmFail(member, number, text)");
        Scripted s;
        s.fails = true;
        s.errNumber = static_cast<int32_t>(Read(args[1]).i);
        s.errText = Read(args[2]).s;
        gScript[Fold(Read(args[0]).s.c_str())] = std::move(s);
        return QM_OK;
    }
    if (name == "qmthrow") {
        if (argc != 2) return bad("QmThrow(member, text)");
        Scripted s;
        s.throws = true;
        s.errText = Read(args[1]).s;
        gScript[Fold(Read(args[0]).s.c_str())] = std::move(s);
        return QM_OK;
    }
    if (name == "qmcalls") {
        const int32_t lb[2] = {0, 0}, n[2] = {static_cast<int32_t>(gCalls.size()), 1};
        gHost->set_array(result, QM_VT_STRING, 1, lb, n);
        for (std::size_t k = 0; k < gCalls.size(); ++k)
            gHost->set_elem_string(result, static_cast<int32_t>(k), 0, gCalls[k].data(), gCalls[k].size());
        return QM_OK;
    }
    if (name == "qmclear") {
        gScript.clear();
        gCalls.clear();
        return QM_OK;
    }
    handled = false;
    return QM_OK;
}

// A type of its own lets Invoke tell the exception a test asked for, which must escape, from a
// real one such as bad_alloc, which must not.
struct ModuleException : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// `base` has to stay the first member: the host holds a qm_dispatch pointer, and AddRef and
// Release cast it back to Object. `refs` starts at 1 for the reference handed to the creator.
struct Object {
    qm_dispatch base;
    int refs = 1;
};

void AddRef(qm_dispatch* self) {
    ++reinterpret_cast<Object*>(self)->refs;
}

void Release(qm_dispatch* self) {
    auto* o = reinterpret_cast<Object*>(self);
    if (--o->refs == 0) delete o;
}

int32_t Invoke(qm_dispatch*, const char* member, qm_variant* const* args, int32_t argc, qm_variant* result,
               qm_error* error) {
    try {
        const std::string name = Fold(member);
        bool handled = false;
        // Control members come first, so reading the record does not add to it, and a script
        // stored under a control member's name never takes effect.
        const int32_t rc = Control(name, args, argc, result, error, handled);
        if (handled) return rc;
        // The call is recorded in the caller's spelling and before the script is looked up, so
        // unknown, failing and throwing calls are in the record too. The arguments are described
        // before any write, as the caller passed them.
        std::string call = std::string(member ? member : "") + "(";
        for (int32_t k = 0; k < argc; ++k)
            call += (k ? ", " : "") + Describe(Read(args[k]));
        gCalls.push_back(call + ")");
        auto it = gScript.find(name);
        if (it == gScript.end()) return QM_E_UNKNOWN_MEMBER;
        const Scripted& s = it->second;
        if (s.throws) throw ModuleException(s.errText);
        if (s.fails) {
            gHost->set_error(error, s.errNumber, s.errText.c_str());
            return QM_E_FAILED;
        }
        // A write whose index the call has no argument for is skipped without an error, so one
        // script can serve calls of different lengths.
        for (const auto& [index, value] : s.writes)
            if (index >= 0 && index < argc) Write(args[index], value);
        Write(result, s.result);
        return QM_OK;
    } catch (const ModuleException&) {
        throw; // what a careless module does
    } catch (...) {
        // Exceptions the test did not ask for stop here, whatever their cause, and are reported as
        // error 7.
        gHost->set_error(error, 7, "out of memory");
        return QM_E_FAILED;
    }
}

// The entries are positional and must follow the field order of qm_dispatch_vtbl.
const qm_dispatch_vtbl kVtbl = {AddRef, Release, Invoke};
const char* const kProgIds[] = {QM_TEST_PROG_ID, nullptr};

} // namespace

// C linkage and default visibility keep the entry point findable by its plain name, even in a
// module built with hidden symbols.
extern "C" __attribute__((visibility("default"))) qm_dispatch*
qm_plugin_entry(uint32_t, const qm_host_api* host, const char* prog_id, qm_plugin_info* info) {
    // Filled in before the refusals, so the host can read the version and the identifiers even
    // when it gets no object back.
    if (info) {
        info->abi_version = QM_TEST_ABI_VERSION;
        info->prog_ids = kProgIds;
    }
    if (!host || host->abi_version != QM_PLUGIN_ABI_VERSION) return nullptr;
    gHost = host;
    if (!prog_id || Fold(prog_id) != Fold(QM_TEST_PROG_ID)) return nullptr;
    // The caller receives the first reference and has to give it back through Release, which
    // deletes the object at zero.
    auto* o = new Object;
    o->base.vtbl = &kVtbl;
    return &o->base;
}
