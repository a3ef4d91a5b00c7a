/*
 * Loads plug-in modules from below the program folder and carries calls between them and the
 * program. RegisterModule has LoadChecked load and check a module, then stores its path in the
 * registry under each identifier it provides. CreateObject reads that path, goes through
 * LoadChecked again and asks the module's entry for the component. PluginObject::Invoke lends the
 * module the caller's variants, which it reads and writes through the functions in kHostApi. Each
 * PluginObject shares ownership of its module, so the library cannot be unloaded before its
 * objects are released.
 */
#include "platform/io/plugin_host.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/core/runtime_error.h"

namespace plat {

// Owns one loaded library. Dropping the last shared pointer unloads it, which is also how
// LoadChecked gets rid of a library it refuses after dlopen.
struct PluginModule {
    void* handle = nullptr;
    qm_plugin_entry_fn entry = nullptr;
    std::string path;
    std::vector<std::string> progIds;
    ~PluginModule() {
        if (handle) ::dlclose(handle);
    }
};

namespace {

namespace fs = std::filesystem;

// What a qm_error pointer really points to. It lives on the stack of one Invoke, so a module must
// not keep the pointer after its member returns.
struct HostError {
    int32_t number = 0;
    std::string text;
    bool set = false;
};

// The module whose member is running: objects it hands back keep it loaded.
thread_local const std::shared_ptr<PluginModule>* tlCallee = nullptr;

// A qm_variant is a Variant under an opaque name; these casts undo the ones made in Invoke.
Variant* V(qm_variant* v) {
    return reinterpret_cast<Variant*>(v);
}
const Variant* V(const qm_variant* v) {
    return reinterpret_cast<const Variant*>(v);
}

bool IsWhole(int32_t t) {
    return t == QM_VT_BOOLEAN || t == QM_VT_BYTE || t == QM_VT_INTEGER || t == QM_VT_LONG;
}
bool IsReal(int32_t t) {
    return t == QM_VT_SINGLE || t == QM_VT_DOUBLE;
}

// Runs a host operation for the module: run-time errors become result codes, nothing throws across.
template <class F> int32_t Guard(F&& f) {
    try {
        return f();
    } catch (const RuntimeError& e) {
        // A type mismatch keeps its own code and every other run-time error becomes QM_E_RANGE;
        // exceptions of other kinds, such as a failed allocation, end as QM_E_ARG below.
        return e.Number() == ErrNo::TypeMismatch ? QM_E_TYPE : QM_E_RANGE;
    } catch (...) {
        return QM_E_ARG;
    }
}

int32_t HType(const qm_variant* v) {
    // The plain cast needs VariantType and the QM_VT_ constants to keep the same numbers.
    // HSetArray relies on the same match in the other direction.
    return v ? static_cast<int32_t>(V(v)->Type()) : QM_VT_EMPTY;
}

int32_t HGetInt(const qm_variant* v, int64_t* out) {
    if (!v || !out) return QM_E_ARG;
    if (!IsWhole(HType(v))) return QM_E_TYPE;
    *out = V(v)->RawInt();
    return QM_OK;
}

int32_t HGetReal(const qm_variant* v, double* out) {
    if (!v || !out) return QM_E_ARG;
    const int32_t t = HType(v);
    if (IsReal(t)) {
        *out = V(v)->RawReal();
        return QM_OK;
    }
    // Whole numbers are widened to double here, but not the reverse: HGetInt on a Single or Double
    // returns QM_E_TYPE.
    if (IsWhole(t)) {
        *out = static_cast<double>(V(v)->RawInt());
        return QM_OK;
    }
    return QM_E_TYPE;
}

int32_t HGetString(const qm_variant* v, const char** s, size_t* len) {
    if (!v || !s || !len) return QM_E_ARG;
    if (HType(v) != QM_VT_STRING) return QM_E_TYPE;
    *s = V(v)->RawString().c_str();
    *len = V(v)->RawString().size();
    return QM_OK;
}

int32_t HGetPicture(const qm_variant* v, const uint8_t** data, size_t* len) {
    if (!v || !data || !len) return QM_E_ARG;
    if (HType(v) != QM_VT_PICTURE) return QM_E_TYPE;
    *data = reinterpret_cast<const uint8_t*>(V(v)->RawString().data());
    *len = V(v)->RawString().size();
    return QM_OK;
}

int32_t HGetObject(const qm_variant* v, qm_dispatch** out) {
    if (!v || !out) return QM_E_ARG;
    if (HType(v) != QM_VT_OBJECT) return QM_E_TYPE;
    // An object variant that holds nothing gives QM_OK with a null pointer, so the module has to
    // test the pointer too.
    const auto& obj = V(v)->GetObject();
    *out = obj ? obj->Raw() : nullptr;
    return QM_OK;
}

int32_t HSetEmpty(qm_variant* v) {
    if (!v) return QM_E_ARG;
    *V(v) = Variant();
    return QM_OK;
}

int32_t HSetInt(qm_variant* v, int32_t type, int64_t value) {
    if (!v) return QM_E_ARG;
    // The range is tested before the value is narrowed: 300 as QM_VT_BYTE returns QM_E_RANGE and
    // leaves the variant unchanged, where a bare cast would store 44. Boolean has no range, as any
    // non-zero value is true.
    switch (type) {
    case QM_VT_BOOLEAN:
        *V(v) = Variant::Boolean(value != 0);
        return QM_OK;
    case QM_VT_BYTE:
        if (value < 0 || value > 255) return QM_E_RANGE;
        *V(v) = Variant::Byte(static_cast<std::uint8_t>(value));
        return QM_OK;
    case QM_VT_INTEGER:
        if (value < -32768 || value > 32767) return QM_E_RANGE;
        *V(v) = Variant::Integer(static_cast<Integer>(value));
        return QM_OK;
    case QM_VT_LONG:
        if (value < INT32_MIN || value > INT32_MAX) return QM_E_RANGE;
        *V(v) = Variant::Long(static_cast<Long>(value));
        return QM_OK;
    default:
        return QM_E_TYPE;
    }
}

int32_t HSetReal(qm_variant* v, int32_t type, double value) {
    if (!v) return QM_E_ARG;
    if (type == QM_VT_SINGLE) {
        *V(v) = Variant::Single(static_cast<float>(value));
        return QM_OK;
    }
    if (type == QM_VT_DOUBLE) {
        *V(v) = Variant::Double(value);
        return QM_OK;
    }
    return QM_E_TYPE;
}

int32_t HSetString(qm_variant* v, const char* s, size_t len) {
    // A null pointer with length 0 is an empty string; with any other length there is nothing to
    // read, so it is refused.
    if (!v || (!s && len)) return QM_E_ARG;
    return Guard([&] {
        *V(v) = Variant::String(std::string(s ? s : "", len));
        return QM_OK;
    });
}

int32_t HSetPicture(qm_variant* v, const uint8_t* data, size_t len) {
    if (!v || (!data && len)) return QM_E_ARG;
    return Guard([&] {
        *V(v) = Variant::Picture(len ? std::string(reinterpret_cast<const char*>(data), len) : std::string());
        return QM_OK;
    });
}

int32_t HSetObject(qm_variant* v, qm_dispatch* d) {
    if (!v) return QM_E_ARG;
    if (!d) {
        *V(v) = Variant::Object(nullptr);
        return QM_OK;
    }
    // PluginObject later calls these three functions without testing them, so a table with a gap
    // is refused here. Without tlCallee no member is running on this thread, and there is no
    // module for the object to keep loaded.
    if (!d->vtbl || !d->vtbl->add_ref || !d->vtbl->release || !d->vtbl->invoke || !tlCallee) return QM_E_ARG;
    return Guard([&] {
        // The new PluginObject gives back one reference in its destructor; this is that reference,
        // apart from the module's own.
        d->vtbl->add_ref(d);
        *V(v) = Variant::Object(std::make_shared<PluginObject>(d, *tlCallee));
        return QM_OK;
    });
}

int32_t HArrayInfo(const qm_variant* v, int32_t* elem, int32_t* dims, int32_t lbound[2], int32_t count[2]) {
    if (!v || !elem || !dims || !lbound || !count) return QM_E_ARG;
    if (HType(v) != QM_VT_ARRAY) return QM_E_TYPE;
    const VariantArray& a = V(v)->GetArray();
    *elem = static_cast<int32_t>(a.ElementType());
    *dims = a.Dimensions();
    // A missing second dimension is reported as lower bound 0 and count 1, so a module can loop
    // over both in every case. A one-dimensional array 1..5 gives lbound {1, 0} and count {5, 1}.
    for (int d = 0; d < 2; ++d) {
        lbound[d] = d < a.Dimensions() ? a.LBound(d + 1) : 0;
        count[d] = d < a.Dimensions() ? a.Count(d + 1) : 1;
    }
    return QM_OK;
}

int32_t HSetArray(qm_variant* v, int32_t elem, int32_t dims, const int32_t lbound[2], const int32_t count[2]) {
    if (!v || !lbound || !count || dims < 1 || dims > 2) return QM_E_ARG;
    // Arrays hold only numbers, Booleans or strings; pictures, objects and nested arrays are
    // refused as elements.
    if (!IsWhole(elem) && !IsReal(elem) && elem != QM_VT_STRING) return QM_E_TYPE;
    return Guard([&] {
        const auto t = static_cast<VariantType>(elem);
        *V(v) = Variant::Array(dims == 1 ? VariantArray(t, lbound[0], count[0])
                                         : VariantArray(t, lbound[0], count[0], lbound[1], count[1]));
        return QM_OK;
    });
}

VariantArray* ArrayOf(qm_variant* v) {
    return (v && HType(v) == QM_VT_ARRAY) ? &V(v)->GetArray() : nullptr;
}
const VariantArray* ArrayOf(const qm_variant* v) {
    return (v && HType(v) == QM_VT_ARRAY) ? &V(v)->GetArray() : nullptr;
}

int32_t HGetElemInt(const qm_variant* v, int32_t i, int32_t j, int64_t* out) {
    const VariantArray* a = ArrayOf(v);
    // ArrayOf returns null both for a null variant and for one that is not an array, so both give
    // QM_E_TYPE; QM_E_ARG is left for a null out.
    if (!a || !out) return a ? QM_E_ARG : QM_E_TYPE;
    return Guard([&] {
        *out = a->GetInt(i, j);
        return QM_OK;
    });
}

int32_t HGetElemReal(const qm_variant* v, int32_t i, int32_t j, double* out) {
    const VariantArray* a = ArrayOf(v);
    if (!a || !out) return a ? QM_E_ARG : QM_E_TYPE;
    return Guard([&] {
        *out = a->GetReal(i, j);
        return QM_OK;
    });
}

int32_t HGetElemString(const qm_variant* v, int32_t i, int32_t j, const char** s, size_t* len) {
    const VariantArray* a = ArrayOf(v);
    if (!a || !s || !len) return a ? QM_E_ARG : QM_E_TYPE;
    return Guard([&] {
        const std::string& str = a->GetString(i, j);
        *s = str.c_str();
        *len = str.size();
        return QM_OK;
    });
}

int32_t HSetElemInt(qm_variant* v, int32_t i, int32_t j, int64_t value) {
    VariantArray* a = ArrayOf(v);
    if (!a) return QM_E_TYPE;
    return Guard([&] {
        // The setters of VariantArray take the second subscript last, after the value, unlike the
        // host functions.
        a->SetInt(i, value, j);
        return QM_OK;
    });
}

int32_t HSetElemReal(qm_variant* v, int32_t i, int32_t j, double value) {
    VariantArray* a = ArrayOf(v);
    if (!a) return QM_E_TYPE;
    return Guard([&] {
        a->SetReal(i, value, j);
        return QM_OK;
    });
}

int32_t HSetElemString(qm_variant* v, int32_t i, int32_t j, const char* s, size_t len) {
    VariantArray* a = ArrayOf(v);
    if (!a) return QM_E_TYPE;
    if (!s && len) return QM_E_ARG;
    return Guard([&] {
        a->SetString(i, std::string(s ? s : "", len), j);
        return QM_OK;
    });
}

void HSetError(qm_error* error, int32_t number, const char* text) {
    if (!error) return;
    auto* e = reinterpret_cast<HostError*>(error);
    // Stored before the text, because copying the text can throw and the number must survive that.
    e->number = number;
    e->set = true;
    try {
        e->text = text ? text : "";
    } catch (...) {
        e->text.clear(); // the number alone still tells what failed
    }
}

// Filled by position: the entries must follow the field order of qm_host_api, which modules are
// built against.
const qm_host_api kHostApi = {
    QM_PLUGIN_ABI_VERSION, sizeof(qm_host_api), HType,        HGetInt,        HGetReal,    HGetString,
    HGetPicture,           HGetObject,          HSetEmpty,    HSetInt,        HSetReal,    HSetString,
    HSetPicture,           HSetObject,          HArrayInfo,   HSetArray,      HGetElemInt, HGetElemReal,
    HGetElemString,        HSetElemInt,         HSetElemReal, HSetElemString, HSetError,
};

// Neither slash nor backslash passes, so an identifier appended to kClassesRoot adds no further
// path level. "Paint.Canvas-2" is accepted; ".Paint" and "My Paint" are not.
bool ValidProgId(std::string_view id) {
    if (id.empty() || id.size() > 128) return false;
    for (char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return id.front() != '.';
}

// Resolves links and ".." so that paths can be compared as text. An empty result means the path
// could not be resolved, for instance because it does not exist. The buffer comes from malloc,
// hence the free.
std::string RealPath(const fs::path& p) {
    char* r = ::realpath(p.c_str(), nullptr);
    if (!r) return {};
    std::string s(r);
    std::free(r);
    return s;
}

} // namespace

// ---- PluginObject ----

PluginObject::PluginObject(qm_dispatch* dispatch, std::shared_ptr<PluginModule> module)
    : dispatch_(dispatch), module_(std::move(module)) {}

// module_ is destroyed only after this body has run, so the library is still loaded when its
// release function is called.
PluginObject::~PluginObject() {
    if (!dispatch_) return;
    try {
        dispatch_->vtbl->release(dispatch_);
    } catch (...) {
        // nothing to tell: the object is gone either way
    }
}

Variant PluginObject::Invoke(std::string_view member, std::span<Variant* const> args) {
    // A string_view need not end in a zero byte, which the module's C string needs.
    const std::string name(member);
    std::vector<qm_variant*> argv;
    argv.reserve(args.size());
    for (Variant* a : args) {
        if (!a) Raise(ErrNo::InvalidProcedureCall, "Invalid procedure call or argument");
        argv.push_back(reinterpret_cast<qm_variant*>(a));
    }
    Variant result;
    HostError err;
    // Saved rather than assumed null, since a member can lead to another Invoke on the same
    // thread. When the inner call ends, objects set by the outer module must be tied to the outer
    // module again.
    const auto* saved = tlCallee;
    tlCallee = &module_;
    int32_t rc = QM_E_FAILED;
    // A module written in C++ may let an exception out; it stops at this boundary as the automation error.
    bool threw = false;
    try {
        rc = dispatch_->vtbl->invoke(dispatch_, name.c_str(), argv.data(), static_cast<int32_t>(argv.size()),
                                     reinterpret_cast<qm_variant*>(&result), reinterpret_cast<qm_error*>(&err));
    } catch (...) {
        threw = true;
    }
    // Put back before anything below can raise, so that no error leaves tlCallee pointing into an
    // object that may be gone.
    tlCallee = saved;
    if (threw) Raise(kErrAutomation, "Automation error in " + name + ": the module raised an exception");
    if (rc == QM_OK) return result;
    if (rc == QM_E_UNKNOWN_MEMBER)
        Raise(ErrNo::ObjectDoesNotSupport, "Object doesn't support this property or method: " + name);
    // Any other result counts as a failure. After set_error with 5 and "bad size" the caller gets
    // error 5 with that text; without set_error it gets kErrAutomation and a text naming the
    // member.
    const ErrNo number = err.number != 0 ? static_cast<ErrNo>(err.number) : kErrAutomation;
    Raise(number, err.text.empty() ? "Automation error in " + name : err.text);
}

// ---- PluginHost ----

PluginHost::PluginHost(Registry& registry, std::filesystem::path programFolder)
    : registry_(registry), programFolder_(std::move(programFolder)) {}

PluginHost::~PluginHost() = default;

const qm_host_api& PluginHost::HostApi() {
    return kHostApi;
}

// Returns the module for a path, loading it on first use, or null with the reason in lastError_.
// The order matters: dlopen already runs the library's initialisers, so the tests of place, owner
// and permissions come before it.
std::shared_ptr<PluginModule> PluginHost::LoadChecked(const std::filesystem::path& path) {
    auto refuse = [&](const std::string& why) -> std::shared_ptr<PluginModule> {
        lastError_ = path.string() + ": " + why;
        return nullptr;
    };
    if (path.empty()) return refuse("no module path");
    // A relative path counts from the program folder, not from the current directory.
    const fs::path full = path.is_absolute() ? path : programFolder_ / path;
    const std::string folder = RealPath(programFolder_);
    if (folder.empty()) return refuse("the program folder does not exist");
    const std::string real = RealPath(full);
    if (real.empty()) return refuse("module not found");
    // The common prefix alone is not enough. With the folder /app, /app/x.so has a slash after the
    // prefix and passes, while /application/x.so has an l there and is refused. The root folder
    // already ends in its slash, so that test is skipped for it.
    if (real.size() <= folder.size() || real.compare(0, folder.size(), folder) != 0 ||
        (folder != "/" && real[folder.size()] != '/'))
        return refuse("module outside the program folder");

    // Keyed by the real path, so a link and its target share one module, and a module already
    // loaded is not checked again.
    if (auto it = modules_.find(real); it != modules_.end()) return it->second;
    // Whoever may write a folder on the way may swap the module: from the program folder down to the module's.
    for (fs::path dir = fs::path(real).parent_path();; dir = dir.parent_path()) {
        struct stat ds {};
        if (::stat(dir.c_str(), &ds) != 0) return refuse("cannot check the folder " + dir.string());
        if (ds.st_uid != ::geteuid() && ds.st_uid != 0)
            return refuse("the folder " + dir.string() + " is owned by another user");
        if (ds.st_mode & (S_IWGRP | S_IWOTH))
            return refuse("the folder " + dir.string() + " is writable by group or others");
        // Ends once the program folder itself has been checked: for /app and /app/a/b/m.so the
        // walk covers /app/a/b, /app/a and /app. The prefix test above guarantees that it gets
        // there.
        if (dir.string().size() <= folder.size()) break;
    }

    // The path is already resolved, so a link found here was put in place afterwards and
    // O_NOFOLLOW makes the open fail. fstat then describes the very file that was opened.
    const int fd = ::open(real.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return refuse(std::strerror(errno));
    struct stat st {};
    const bool statted = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!statted || !S_ISREG(st.st_mode)) return refuse("not a regular file");
    if (st.st_uid != ::geteuid() && st.st_uid != 0) return refuse("module file is owned by another user");
    if (st.st_mode & (S_IWGRP | S_IWOTH)) return refuse("module file is writable by group or others");
    // Loaded by its real path: the loader tells modules apart by path and file, so two modules never share one
    // image (a /proc/self/fd name would be reused by the next module opened on the same descriptor number).
    auto module = std::make_shared<PluginModule>();
    module->path = real;
    // RTLD_NOW makes an unresolved function fail here instead of at some later call; RTLD_LOCAL
    // keeps the module's symbols from being used to resolve those of libraries loaded later.
    module->handle = ::dlopen(real.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module->handle) {
        const char* e = ::dlerror();
        return refuse(std::string("cannot load: ") + (e ? e : "unknown error"));
    }
    // The file loaded must still be the file checked.
    struct stat now {};
    // Device and inode together identify a file, so a different file now under the same name is
    // noticed.
    if (::stat(real.c_str(), &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino)
        return refuse("module file changed while it was loaded");
    module->entry = reinterpret_cast<qm_plugin_entry_fn>(::dlsym(module->handle, QM_PLUGIN_ENTRY_NAME));
    if (!module->entry) return refuse("no entry point");
    qm_plugin_info info{};
    try {
        qm_dispatch* none = module->entry(QM_PLUGIN_ABI_VERSION, &kHostApi, nullptr, &info);
        // No component was asked for, but if the module returns one anyway, its reference is given
        // back.
        if (none && none->vtbl && none->vtbl->release) none->vtbl->release(none);
    } catch (...) {
        return refuse("the module raised an exception when asked what it provides");
    }
    if (info.abi_version != QM_PLUGIN_ABI_VERSION)
        return refuse("ABI version " + std::to_string(info.abi_version) + ", expected " +
                      std::to_string(QM_PLUGIN_ABI_VERSION));
    // Reads at most 64 identifiers, so a list without its closing null does not keep the loop
    // running. A null list passes here and leaves progIds empty, which RegisterModule then
    // refuses.
    for (int i = 0; info.prog_ids && i < 64 && info.prog_ids[i]; ++i) {
        std::string id(info.prog_ids[i]);
        if (!ValidProgId(id)) return refuse("invalid identifier " + id);
        module->progIds.push_back(std::move(id));
    }
    // Reached only when every check has passed. The map's own reference keeps the library loaded
    // even while none of its objects exist.
    modules_[real] = module;
    return module;
}

bool PluginHost::RegisterModule(const std::filesystem::path& path) {
    std::shared_ptr<PluginModule> m = LoadChecked(path);
    if (!m) return false;
    if (m->progIds.empty()) {
        lastError_ = m->path + ": provides no component";
        return false;
    }
    for (const std::string& id : m->progIds) {
        // The resolved path is stored, so later lookups do not depend on how the caller spelled
        // it. Identifiers written before a failure stay registered.
        if (!registry_.SetStringValue(kClassesRoot + id, kModuleValue, m->path)) {
            lastError_ = registry_.LastError();
            return false;
        }
    }
    lastError_.clear();
    return true;
}

std::shared_ptr<PluginObject> PluginHost::CreateObject(std::string_view progId) {
    const std::string id(progId);
    // Sets lastError_ before raising, so the reason can still be read after the error is caught.
    // The return type only lets callers write it as a return statement.
    auto cannot = [&](const std::string& why) -> std::shared_ptr<PluginObject> {
        lastError_ = why;
        Raise(kErrCantCreateObject, "ActiveX component can't create object: " + id + " (" + why + ")");
    };
    if (!ValidProgId(id)) return cannot("invalid identifier");
    std::optional<std::string> path = registry_.GetStringValue(kClassesRoot + id, kModuleValue);
    if (!path) return cannot("not registered");
    // The registry may have changed since registration, so its path goes through LoadChecked like
    // any other.
    std::shared_ptr<PluginModule> m = LoadChecked(*path);
    if (!m) return cannot(lastError_);
    qm_plugin_info info{};
    qm_dispatch* d = nullptr;
    bool threw = false;
    try {
        d = m->entry(QM_PLUGIN_ABI_VERSION, &kHostApi, id.c_str(), &info);
        // An object built for another ABI version is released at once, and the version test below
        // then reports the mismatch.
        if (d && info.abi_version != QM_PLUGIN_ABI_VERSION && d->vtbl && d->vtbl->release) {
            d->vtbl->release(d);
            d = nullptr;
        }
    } catch (...) {
        threw = true;
    }
    if (threw) return cannot("the module raised an exception");
    if (info.abi_version != QM_PLUGIN_ABI_VERSION) return cannot("ABI version mismatch");
    // The only test of the function table for this object; Invoke and the destructor use it as it
    // is.
    if (!d || !d->vtbl || !d->vtbl->invoke || !d->vtbl->release || !d->vtbl->add_ref)
        return cannot("the module did not create it");
    // The entry function already returned one reference for the caller, so there is no add_ref
    // here, unlike in HSetObject.
    return std::make_shared<PluginObject>(d, m);
}

} // namespace plat
