#pragma once
// The app's native helper library "zorvik": a C interface for the byte-heavy
// work (images, zip, SHA-256) and the SQLite C functions passed through.
// Texts passed in are zero-terminated UTF-8; texts returned stay valid until
// copied (or, for a SHA-256 context, until its next call). Bool results are
// 32-bit, non-zero for true. Images arrive from other users: every decoder
// checks dimensions and pixel counts against the caps below before it
// allocates, and computes sizes in 64 bits.

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t zorvik_bool;

// A buffer shared with the library (24 bytes). A record the library fills owns
// its bytes, released by Memory_Free; a record made by Memory_Assign only
// points at the caller's bytes (freeFn null).
typedef struct ZorvikMemory {
    int64_t length;
    uint8_t* bytes;
    void (*freeFn)(void*);
} ZorvikMemory;

typedef struct ZorvikImageSize {
    int32_t width;
    int32_t height;
} ZorvikImageSize;

// 8-bit RGB pixels, rows top-down, `stride` bytes apart.
typedef struct ZorvikImageRGB {
    int32_t width;
    int32_t height;
    uint8_t* pixels;
    int32_t stride;
} ZorvikImageRGB;

// Caps on what a decoder will allocate for an image of unknown origin.
#define ZORVIK_IMAGE_MAX_DIMENSION 16384
#define ZORVIK_IMAGE_MAX_PIXELS (64LL * 1024 * 1024)
// Largest encoded image file read into memory.
#define ZORVIK_IMAGE_MAX_FILE_BYTES (256LL * 1024 * 1024)
// Caps on what an archive may make us write.
#define ZORVIK_ZIP_MAX_ENTRIES 65536
#define ZORVIK_ZIP_MAX_TOTAL_BYTES (1LL << 30)

// Zip results.
#define ZORVIK_ZIP_OK 0
#define ZORVIK_ZIP_ERR_ARCHIVE 1      // archive cannot be opened, created or read
#define ZORVIK_ZIP_ERR_INPUT 2        // a file to add cannot be read
#define ZORVIK_ZIP_ERR_ENTRY_NAME 3   // an entry name is absolute, has "..", or is empty
#define ZORVIK_ZIP_ERR_TOO_MANY 4     // more entries than ZORVIK_ZIP_MAX_ENTRIES
#define ZORVIK_ZIP_ERR_TOO_LARGE 5    // more bytes than ZORVIK_ZIP_MAX_TOTAL_BYTES, or an entry longer than declared
#define ZORVIK_ZIP_ERR_READ 6         // an entry cannot be read (damage, CRC)
#define ZORVIK_ZIP_ERR_WRITE 7        // an extracted file cannot be written
#define ZORVIK_ZIP_ERR_ARGUMENT 8     // null or empty argument

// Library.
const char* Zorvik_GetVersion(void);
void Zorvik_SetTempPath(const char* folder);
const char* Zorvik_GetTempPath(void);
// Test hook: raises a C++ exception from inside the library.
void Zorvik_ThrowException(void);

// Buffers.
zorvik_bool Memory_Alloc(ZorvikMemory* record, int64_t length);
void Memory_Free(ZorvikMemory* record);
void Memory_Assign(ZorvikMemory* record, const void* bytes, int64_t length);
void Memory_Swap(ZorvikMemory* a, ZorvikMemory* b);

// Images (JPEG and PNG).
zorvik_bool Image_GetSize_File(const char* path, ZorvikImageSize* size);
zorvik_bool Image_GetSize_Memory(const ZorvikMemory* encoded, ZorvikImageSize* size);
// A UTF-8 JSON object: "Width", "Height", and when present
// "EXIF" -> "Orientation" (1 to 8) and "XMP" -> "GPANO:ProjectionType".
zorvik_bool Image_GetMetadata_File(const char* path, ZorvikMemory* out);
// The file's image scaled to width x height, as JPEG.
zorvik_bool Image_Resize_File(const char* path, int32_t width, int32_t height, ZorvikMemory* out);
// The image turned by orientation (EXIF orientation minus 1, 0 to 7), as JPEG.
zorvik_bool Image_Rotate_JPEG(const ZorvikMemory* in, int32_t orientation, ZorvikMemory* out);
// A JPEG that fits inside width x height, aspect kept.
zorvik_bool Image_CreateThumbnail_Memory(const char* path, int32_t width, int32_t height, ZorvikMemory* out);
// Decodes into pixels->bytes, which must hold exactly width * height * 3 bytes
// of the image's own size; rows bottom-up when flip is 1.
zorvik_bool Image_Load_Memory_Prealloced(const ZorvikMemory* encoded, ZorvikMemory* pixels, int32_t flip);
// DXT1 blocks (8 bytes per 4x4 block, block rows bottom-up), size set to the image's.
zorvik_bool Image_Compress_DXT1_Memory(const ZorvikMemory* encoded, ZorvikMemory* out, ZorvikImageSize* size);
zorvik_bool Image_Compress_DXT1_File(const char* path, ZorvikMemory* out, ZorvikImageSize* size);
zorvik_bool Image_Save_PNG_File(const char* path, const ZorvikImageRGB* image);
zorvik_bool Image_Save_JPEG_Memory(const ZorvikImageRGB* image, int32_t quality, ZorvikMemory* out);
zorvik_bool Image_Allocate(ZorvikImageRGB* image, int32_t width, int32_t height);
zorvik_bool Image_Write_Scanline(ZorvikImageRGB* image, int32_t row, const uint8_t* rgb, int64_t length);
zorvik_bool Image_Load_Memory(const ZorvikMemory* encoded, ZorvikImageRGB* image);
void Image_Free(ZorvikImageRGB* image);

// Zip (ZORVIK_ZIP_OK or an error code). Entries are named by the files' base
// names. replace 1: a new archive in place of any old one; 0: add to it.
int32_t Zip_Single(const char* path, const char* archive, int32_t replace);
int32_t Zip_Multiple(const char* paths, const char* archive, int32_t replace);
int32_t Unzip(const char* archive, const char* folder);

// SHA-256 contexts; one context serves one thread. Prefixed because
// libcrypto, linked into the same process, exports SHA256_Update itself.
void* Zorvik_SHA256_Open(void);
void Zorvik_SHA256_Reset(void* context);
// Hashes base[position, position + length); false for a null context or base
// or a negative range.
zorvik_bool Zorvik_SHA256_Update(void* context, const uint8_t* base, int64_t position, int64_t length);
// 64 lower-case hexadecimal characters, valid until the context's next call.
const char* Zorvik_SHA256_Finish(void* context);
void Zorvik_SHA256_Close(void* context);

// SQLite, passed through. Statement functions given a null statement return
// SQLITE_MISUSE (or a null/zero column) instead of crashing.
typedef struct sqlite3 sqlite3;
typedef struct sqlite3_stmt sqlite3_stmt;
int32_t zorvik_sqlite3_initialize(void);
int32_t zorvik_sqlite3_shutdown(void);
const char* zorvik_sqlite3_libversion(void);
int32_t zorvik_sqlite3_open(const char* filename, sqlite3** db);
int32_t zorvik_sqlite3_close(sqlite3* db);
int32_t zorvik_sqlite3_prepare_v2(sqlite3* db, const char* sql, int32_t bytes, sqlite3_stmt** stmt, const char** tail);
int32_t zorvik_sqlite3_prepare(sqlite3* db, const char* sql, int32_t bytes, sqlite3_stmt** stmt, const char** tail);
int32_t zorvik_sqlite3_bind_parameter_count(sqlite3_stmt* stmt);
int32_t zorvik_sqlite3_bind_null(sqlite3_stmt* stmt, int32_t index);
// The text is copied during the call, whatever the last argument says.
int32_t zorvik_sqlite3_bind_text(sqlite3_stmt* stmt, int32_t index, const char* text, int32_t bytes, intptr_t destructor);
int32_t zorvik_sqlite3_bind_int(sqlite3_stmt* stmt, int32_t index, int32_t value);
int32_t zorvik_sqlite3_bind_int64(sqlite3_stmt* stmt, int32_t index, int64_t value);
int32_t zorvik_sqlite3_bind_double(sqlite3_stmt* stmt, int32_t index, double value);
int32_t zorvik_sqlite3_step(sqlite3_stmt* stmt);
int32_t zorvik_sqlite3_column_count(sqlite3_stmt* stmt);
int32_t zorvik_sqlite3_column_type(sqlite3_stmt* stmt, int32_t column);
const char* zorvik_sqlite3_column_name(sqlite3_stmt* stmt, int32_t column);
int32_t zorvik_sqlite3_column_int(sqlite3_stmt* stmt, int32_t column);
int64_t zorvik_sqlite3_column_int64(sqlite3_stmt* stmt, int32_t column);
float zorvik_sqlite3_column_double(sqlite3_stmt* stmt, int32_t column);
const char* zorvik_sqlite3_column_text(sqlite3_stmt* stmt, int32_t column);
int32_t zorvik_sqlite3_column_bytes(sqlite3_stmt* stmt, int32_t column);
int32_t zorvik_sqlite3_reset(sqlite3_stmt* stmt);
int32_t zorvik_sqlite3_clear_bindings(sqlite3_stmt* stmt);
int32_t zorvik_sqlite3_finalize(sqlite3_stmt* stmt);
// A database file image made by running an SQL script on an empty database
// (the templates the app ships as SQL); false when the script fails.
zorvik_bool Zorvik_BuildDatabase(const char* sql, ZorvikMemory* out);

#ifdef __cplusplus
}
static_assert(sizeof(ZorvikMemory) == 24, "the buffer record's layout is shared with the binding");
static_assert(sizeof(ZorvikImageSize) == 8, "layout shared with the binding");
#endif
