/* The plug-in module boundary, plain C: what a module exports and what the host lends it.
 *
 * A module is a shared library exporting one function, QM_PLUGIN_ENTRY_NAME, of type qm_plugin_entry_fn. Called
 * with prog_id NULL it only describes itself (its ABI version and the identifiers it provides); called with an
 * identifier it creates that component and returns its dispatch object (one reference, the caller's).
 *
 * Variants stay the host's: the module reads and writes them only through the host's functions, which check
 * types and bounds. Strings are UTF-8. Arrays have one or two dimensions with VB bounds (lower bound, count).
 * Nothing may throw across this boundary.
 */
#ifndef QM_PLUGIN_ABI_H
#define QM_PLUGIN_ABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define QM_PLUGIN_ABI_VERSION 1u
#define QM_PLUGIN_ENTRY_NAME "qm_plugin_entry"

/* Variant types. Arrays are QM_VT_ARRAY with an element type of QM_VT_BYTE .. QM_VT_STRING. */
enum {
    QM_VT_EMPTY = 0,
    QM_VT_MISSING = 1, /* an omitted optional argument */
    QM_VT_BOOLEAN = 2,
    QM_VT_BYTE = 3,
    QM_VT_INTEGER = 4, /* 16 bit */
    QM_VT_LONG = 5,    /* 32 bit */
    QM_VT_SINGLE = 6,
    QM_VT_DOUBLE = 7,
    QM_VT_STRING = 8,
    QM_VT_ARRAY = 9,
    QM_VT_PICTURE = 10, /* encoded image bytes (GIF, PNG, BMP) */
    QM_VT_OBJECT = 11
};

/* Results. */
enum {
    QM_OK = 0,
    QM_E_UNKNOWN_MEMBER = 1, /* invoke: no such member */
    QM_E_FAILED = 2,         /* invoke: the member failed (see qm_host_api.set_error) */
    QM_E_TYPE = 3,           /* host call: wrong type */
    QM_E_RANGE = 4,          /* host call: index or size out of range */
    QM_E_ARG = 5             /* host call: bad argument */
};

typedef struct qm_variant qm_variant; /* opaque, the host's */
typedef struct qm_error qm_error;     /* opaque, the host's */
typedef struct qm_dispatch qm_dispatch;

typedef struct qm_dispatch_vtbl {
    void (*add_ref)(qm_dispatch* self);
    void (*release)(qm_dispatch* self);
    /* Calls a member by name (compared without regard to ASCII case). args[0..argc-1] are the caller's
     * variables, by reference; *result starts Empty. Returns QM_OK, QM_E_UNKNOWN_MEMBER or QM_E_FAILED. */
    int32_t (*invoke)(qm_dispatch* self, const char* member, qm_variant* const* args, int32_t argc, qm_variant* result,
                      qm_error* error);
} qm_dispatch_vtbl;

struct qm_dispatch {
    const qm_dispatch_vtbl* vtbl;
};

typedef struct qm_host_api {
    uint32_t abi_version; /* QM_PLUGIN_ABI_VERSION */
    uint32_t size;        /* sizeof(qm_host_api) */

    int32_t (*type)(const qm_variant* v);
    /* Boolean (-1/0), Byte, Integer and Long as a whole number; Single and Double as a double. */
    int32_t (*get_int)(const qm_variant* v, int64_t* out);
    int32_t (*get_real)(const qm_variant* v, double* out);
    /* Valid until the variant is next changed. */
    int32_t (*get_string)(const qm_variant* v, const char** utf8, size_t* len);
    /* Picture bytes, valid until the variant is next changed. */
    int32_t (*get_picture)(const qm_variant* v, const uint8_t** data, size_t* len);
    /* Borrowed: add_ref to keep it. */
    int32_t (*get_object)(const qm_variant* v, qm_dispatch** out);

    int32_t (*set_empty)(qm_variant* v);
    int32_t (*set_int)(qm_variant* v, int32_t type, int64_t value); /* BOOLEAN, BYTE, INTEGER or LONG */
    int32_t (*set_real)(qm_variant* v, int32_t type, double value); /* SINGLE or DOUBLE */
    int32_t (*set_string)(qm_variant* v, const char* utf8, size_t len);
    int32_t (*set_picture)(qm_variant* v, const uint8_t* data, size_t len);
    int32_t (*set_object)(qm_variant* v, qm_dispatch* object); /* the host takes its own reference */

    /* Arrays. dims is 1 or 2; lbound and count have dims entries. */
    int32_t (*array_info)(const qm_variant* v, int32_t* elem_type, int32_t* dims, int32_t lbound[2], int32_t count[2]);
    /* Makes v a new zero-filled array (ReDim). */
    int32_t (*set_array)(qm_variant* v, int32_t elem_type, int32_t dims, const int32_t lbound[2],
                         const int32_t count[2]);
    /* Elements by subscripts (j ignored for one dimension). */
    int32_t (*get_elem_int)(const qm_variant* v, int32_t i, int32_t j, int64_t* out);
    int32_t (*get_elem_real)(const qm_variant* v, int32_t i, int32_t j, double* out);
    int32_t (*get_elem_string)(const qm_variant* v, int32_t i, int32_t j, const char** utf8, size_t* len);
    int32_t (*set_elem_int)(qm_variant* v, int32_t i, int32_t j, int64_t value);
    int32_t (*set_elem_real)(qm_variant* v, int32_t i, int32_t j, double value);
    int32_t (*set_elem_string)(qm_variant* v, int32_t i, int32_t j, const char* utf8, size_t len);

    /* Inside invoke: the error the host raises for QM_E_FAILED (number 0 means the automation error). */
    void (*set_error)(qm_error* error, int32_t number, const char* utf8);
} qm_host_api;

typedef struct qm_plugin_info {
    uint32_t abi_version;        /* the module writes QM_PLUGIN_ABI_VERSION */
    const char* const* prog_ids; /* the module's, NULL-terminated, static */
} qm_plugin_info;

typedef qm_dispatch* (*qm_plugin_entry_fn)(uint32_t host_abi_version, const qm_host_api* host, const char* prog_id,
                                           qm_plugin_info* info);

#ifdef __cplusplus
}
#endif

#endif /* QM_PLUGIN_ABI_H */
