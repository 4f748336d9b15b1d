/*
 * The binary interface between the Tarvock plug-in and its host: the host's
 * records, its service table, the plug-in's handlers and its one exported
 * entry point, byte for byte.
 *
 * Both sides of the interface include this header. Every record is a byte
 * table fixed by the host for builds with 4-byte addresses; for
 * 8-byte addresses the same fields keep their order and the addresses widen
 * to 8 bytes with natural alignment. Runs of bytes that belong to the host
 * are named arrays after their 4-byte-build offset, so that each struct
 * reads as its table. The static_asserts at the end pin every offset the
 * plug-in touches, for both address widths.
 *
 * C-compatible: plain structs of <stdint.h> types, no C++ in the interface;
 * tests/HostHeaderC.c compiles it as C99 and as C11 in every build.
 *
 * Rules that hold for every entry point below:
 *
 * - Threads. Each entry point below is tagged with where it runs:
 *     [show thread]     a handler the host calls on its show thread, one
 *                       handler call at a time for all instances together:
 *                       none is entered again while one runs, and no other
 *                       runs at the same time (the picture record is shared
 *                       without a lock).
 *     [any thread]      may be called from any thread, and at the same time
 *                       as any other call: it keeps no state.
 *     [within handler]  a host service: the plug-in calls it only from
 *                       inside a [show thread] handler, on that thread, and
 *                       it returns before the handler goes on.
 *   The plug-in starts no thread and takes no lock.
 * - Pointers. Every record handed to a handler is the host's and lives at
 *   least as long as the call, unless a field says otherwise; the plug-in
 *   keeps no pointer to it beyond the call, except where noted.
 * - Answers. A bool8 answer is 1 for true; where a rule says "exactly 1",
 *   2 and 255 are not true.
 * - Nothing unwinds across the boundary: every entry point is a C function
 *   that returns normally.
 */
#ifndef TARVOCK_HOST_H
#define TARVOCK_HOST_H

#include <stddef.h>
#include <stdint.h>

/* The calling convention of every entry point and function-pointer type:
 * cdecl on 32-bit x86, the platform's only convention elsewhere. */
#if defined(_WIN32) && defined(_M_IX86) || defined(_WIN32) && defined(__i386__)
#define TVK_ABI __cdecl
#else
#define TVK_ABI
#endif

/* Marks the one exported entry point; everything else stays hidden. */
#if defined(_WIN32)
#define TVK_EXPORT __declspec(dllexport)
#else
#define TVK_EXPORT __attribute__((visibility("default")))
#endif

#if UINTPTR_MAX == 0xFFFFFFFFu
#define TVK_ADDRESS_BYTES 4
#else
#define TVK_ADDRESS_BYTES 8
#endif

#ifdef __cplusplus
#define TVK_STATIC_ASSERT(cond, why) static_assert(cond, why)
#define TVK_NOEXCEPT noexcept
extern "C" {
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define TVK_STATIC_ASSERT(cond, why) _Static_assert(cond, why)
#define TVK_NOEXCEPT
#else
/* C99: an array of negative size stops the build. */
#define TVK_ASSERT_NAME2(line) tvk_static_assert_##line
#define TVK_ASSERT_NAME(line) TVK_ASSERT_NAME2(line)
#define TVK_STATIC_ASSERT(cond, why) typedef char TVK_ASSERT_NAME(__LINE__)[(cond) ? 1 : -1]
#define TVK_NOEXCEPT
#endif

/* An 8-bit answer where 1 is true. Compared with exactly 1 where a rule says
 * so: 2 and 255 are not true. Never C++ bool, whose other values are UB. */
typedef uint8_t bool8;

typedef struct HostParams HostParams;
typedef struct HostServices HostServices;
typedef struct ActorInfo ActorInfo;
typedef struct Value Value;
typedef struct HostString HostString;
typedef struct ActorPicture ActorPicture;

/* ---- The interface's numbers -------------------------------------------- */

/* Value.mType: what the payload holds. The plug-in writes the first two into
 * the values it publishes; it reads input payloads without looking at it. */
enum {
  kValueTypeBool = 1,  /* payload 0 or 1 */
  kValueTypeInt = 2,   /* payload a signed 32-bit integer */
  kValueTypeString = 3 /* payload the address of a HostString */
};

/* The property kind byte of GetHelpText, LookupHelpIndex and
 * FormatInputValue. The interface fixes one kind: an input. */
enum { kPropertyKindInput = 1 };

/* AllocateBlock's flag: the one value the plug-in passes. */
enum { kAllocateFlag = 1 };

/* DrawActorArea's selector that asks for the picture; the handler draws
 * for no other. */
enum { kDrawSelector = 1 };

/* Buffer sizes, in bytes. */
enum {
  /* FormatInputValue's label buffer holds at least this many bytes; the
   * handler is not told its size. */
  kLabelBufferBytes = 8,
  /* QueryMediaBin's name buffer: the host writes at most this many bytes,
   * the terminating NUL included. */
  kBinNameBufferBytes = 1000,
  /* So the longest bin name the host hands over has this many bytes. */
  kBinNameMaxLength = kBinNameBufferBytes - 1,
  /* The host's part of the picture record, after the 16 bytes the plug-in
   * reads (ActorPicture). */
  kPictureHostBytes = 4096
};

/* The host's media type codes, as QueryMediaBin takes them. There is no
 * code 5: 3D is code 6. */
enum {
  kMediaCodeVideo = 1,
  kMediaCodeAudio = 2,
  kMediaCodeMidi = 3,
  kMediaCodePicture = 4,
  kMediaCode3D = 6
};

/* ---- Host services ------------------------------------------------------
 * Entry points of the host, reached through HostParams.mServices. None
 * carries a host context of its own: they are plain functions of the host.
 * Each may be called any number of times within one handler call. */

/* [within handler]
 * Sets an output of the instance whose properties propertiesRef names.
 * output: the output index, from 1 in the order of the property text.
 * value: the caller's; read during the call only, so a local will do.
 * Answer: not meaningful; the plug-in does not read it. */
typedef int32_t(TVK_ABI *PublishOutputProc)(uint32_t propertiesRef, int32_t output, Value *value);

/* [within handler]
 * Answers the help index, 0 to 7, of the help text that belongs to a kind
 * and index, as GetHelpText received them. A host may answer another number
 * for a property it does not know; the plug-in must not read past its table. */
typedef int32_t(TVK_ABI *LookupHelpIndexProc)(uint32_t propertiesRef, uint8_t kind, uint16_t index);

/* [within handler]
 * A block of at least size bytes, or null when there is none. The block is
 * aligned at least as the C library's malloc aligns, so any record of the
 * plug-in's (pointers and 32-bit integers among its fields) may live in it.
 * It is the plug-in's until it passes it to FreeBlock, and its content is
 * unknown. flag: always kAllocateFlag. */
typedef void *(TVK_ABI *AllocateBlockProc)(uint32_t size, uint32_t flag);

/* [within handler]
 * Takes back a block from AllocateBlock; the plug-in must not touch it
 * afterwards. Answer: not meaningful. */
typedef int32_t(TVK_ABI *FreeBlockProc)(void *block);

/* [within handler]
 * Shows a failed check of the plug-in. condition and actorName are the
 * plug-in's NUL-terminated texts, read during the call only; actorName is the
 * very address of ActorInfo.mActorName. line: the source line of the check.
 * Returns, and the handler goes on. */
typedef void(TVK_ABI *ReportAssertionProc)(const char *condition, const char *actorName,
                                           int32_t line);

/* [within handler]
 * Fills the plug-in's picture record and sets its mLoaded nonzero when it
 * holds a picture; leaves mLoaded zero when there is none.
 * info: the instance asking. zero: always 0.
 * picture: the plug-in's storage, which outlives the call (it is the
 * process's one record); the host may keep its address.
 * Answer: not meaningful. */
typedef int32_t(TVK_ABI *LoadActorPictureProc)(ActorInfo *info, int32_t zero,
                                               ActorPicture *picture);

/* [within handler]
 * Draws the picture a LoadActorPicture call put in the record. drawFlag and
 * drawValue are DrawActorArea's, passed on unchanged; their meaning is the
 * host's. Answer: not meaningful. */
typedef int32_t(TVK_ABI *DrawActorPictureProc)(ActorInfo *info, uint8_t drawFlag, int32_t drawValue,
                                               ActorPicture *picture);

/* [within handler]
 * Asks for bin `bin` (from 1) of the host's bins of mediaType (a kMediaCode).
 * Answer: exactly 1 when the bin exists; then its NUL-terminated name, at
 * most kBinNameBufferBytes with the NUL, stands in name. Any other answer:
 * no such bin, and name holds nothing to read.
 * name: the plug-in's buffer of kBinNameBufferBytes; the size is not passed.
 * binUniqueID, mediaCount: the plug-in's variables; the host writes them and
 * the plug-in never reads them. */
typedef bool8(TVK_ABI *QueryMediaBinProc)(ActorInfo *info, uint16_t mediaType, int32_t bin,
                                          char *name, int32_t *binUniqueID, int32_t *mediaCount);

/* A host entry the plug-in never calls; only its width matters. */
typedef void(TVK_ABI *HostEntryProc)(void);

/* ---- Handlers -----------------------------------------------------------
 * Entry points of the plug-in, installed by GetActorInfo in ActorInfo and
 * called by the host. In each, params is the host's parameter block (never
 * null) and ioActorInfo the record of the instance served; the handler
 * reads or writes only its mPropertiesRef and mActorDataPtr. The entry
 * points stay valid while the module is loaded.
 * A handler given a null params anyway (or ApplyInputValue or
 * FormatInputValue a null value) changes nothing, writes into no buffer,
 * calls no service and, where it answers, answers 0. */

/* [show thread]
 * Answers the property text: one line per property, each ending in CR, five
 * inputs then two outputs; the order numbers the properties from 1, inputs
 * and outputs apart. The text is the plug-in's constant: the host reads it in
 * place, may keep the address while the module is loaded, and never writes
 * or frees it. Any time, as often as the host likes; always the same address. */
typedef const char *(TVK_ABI *GetPropertyTextProc)(void);

/* [show thread]
 * Copies the help text of a property (or of the actor itself) into buffer.
 * kind, index: passed unchanged to LookupHelpIndex, whose answer alone
 * selects the text. buffer: the host's, at least maxCount bytes; the handler
 * writes at most maxCount bytes, NUL padding included, and nothing when
 * maxCount is 0. Otherwise the buffer always holds a NUL-terminated text
 * afterwards: the help text padded with NULs up to maxCount, or cut one byte
 * short with a NUL in the last byte when it does not fit, or the empty text
 * (a NUL in the first byte, the rest as the host left it) when
 * LookupHelpIndex answers an index outside the table, 0 to 7. Any time, as
 * often as the host likes; keeps no state. */
typedef void(TVK_ABI *GetHelpTextProc)(HostParams *params, ActorInfo *ioActorInfo, uint8_t kind,
                                       uint16_t index, char *buffer, uint32_t maxCount);

/* [show thread]
 * Makes the instance's data through AllocateBlock and stores it in
 * ioActorInfo->mActorDataPtr (null when the allocation failed, which it
 * reports through ReportAssertion). Called once per instance, before any
 * other handler of that instance. */
typedef void(TVK_ABI *CreateActorDataProc)(HostParams *params, ActorInfo *ioActorInfo);

/* [show thread]
 * Returns the instance's data through FreeBlock and sets mActorDataPtr to
 * null. Called once per created instance, as its last handler; the record's
 * mActorDataPtr must not be used afterwards. A record without data (its
 * allocation failed, or it was disposed already) frees nothing and makes two
 * reports through ReportAssertion, "info != nil" and then
 * "ioActorInfo->mActorDataPtr != nil". */
typedef void(TVK_ABI *DisposeActorDataProc)(HostParams *params, ActorInfo *ioActorInfo);

/* [show thread]
 * A notice from the host, which the plug-in ignores. The host may pass more
 * arguments than these two; they are not read. Any time, as often as the
 * host likes. */
typedef void(TVK_ABI *IgnoreNoticeProc)(HostParams *params, ActorInfo *ioActorInfo);

/* [show thread]
 * Delivers a changed input value. index: the input, from 1 in the order of
 * the property text. unused: not read. value: the host's, read during the
 * call; a string payload (a HostString) stays the host's and must stay alive
 * until the next value of the same input has been delivered, because the
 * plug-in keeps a pointer to it. A value on the trigger input runs the bin
 * search and may publish both outputs before the call returns. Any number
 * of times, for any input in any order, between CreateActorData and
 * DisposeActorData. */
typedef void(TVK_ABI *ApplyInputValueProc)(HostParams *params, ActorInfo *ioActorInfo,
                                           uint16_t index, int32_t unused, const Value *value);

/* [show thread]
 * Writes the label of an input value into buffer and answers 1; answers 0
 * and leaves buffer untouched when the kind, index or value has no label.
 * value: the host's, only read. buffer: the host's, at least
 * kLabelBufferBytes; the size is not passed. Any time, as often as the host
 * likes. */
typedef bool8(TVK_ABI *FormatInputValueProc)(HostParams *params, ActorInfo *ioActorInfo,
                                             uint8_t kind, uint16_t index, const Value *value,
                                             char *buffer);

/* [show thread]
 * Tells the size of the actor's drawn area, taken from the picture; asks
 * LoadActorPicture for it while the picture record is empty. The four
 * pointers are the host's 16-bit variables: the first two receive the
 * picture's two sizes, the last two receive 0 (what they mean is the host's).
 * Answer: 1, whether or not the load took (the sizes are then as the host
 * left the record); 0, with nothing written and no service called, when
 * params is null. Any number of times. */
typedef bool8(TVK_ABI *GetActorAreaSizeProc)(HostParams *params, ActorInfo *ioActorInfo,
                                             int16_t *outFirstSize, int16_t *outSecondSize,
                                             int16_t *outOpaque5, int16_t *outOpaque6);

/* [show thread]
 * Has the host draw the picture, through DrawActorPicture, when selector is
 * kDrawSelector and the picture is loaded; never loads it, and draws
 * nothing when params is null. opaque3, opaque5 and opaque7 are the host's and never read.
 * drawValue and drawFlag are passed on unchanged. Any number of times. */
typedef void(TVK_ABI *DrawActorAreaProc)(HostParams *params, ActorInfo *ioActorInfo, void *opaque3,
                                         int16_t selector, void *opaque5, int32_t drawValue,
                                         void *opaque7, uint8_t drawFlag);

/* A slot the plug-in leaves as the host put it, or writes null. */
typedef void(TVK_ABI *HostSlotProc)(void);

/* ---- The exported entry point -------------------------------------------
 * [any thread]
 * The module's one exported symbol, found by the host by this plain name.
 * Fills ioActorInfo's class fields (mCategory, mClassID, mWord12,
 * mActorName) and its handler slots, and reads nothing from it; every other
 * byte keeps what the host put there. ignored: any value, null included.
 * ioActorInfo: the host's record, at least sizeof(ActorInfo) bytes. May be
 * called again, on the same record or another: it keeps no state and always
 * writes the same values. */
typedef void(TVK_ABI *GetActorInfoProc)(void *ignored, ActorInfo *ioActorInfo);
TVK_EXPORT void TVK_ABI GetActorInfo(void *ignored, ActorInfo *ioActorInfo) TVK_NOEXCEPT;

/* ---- Records ------------------------------------------------------------ */

/* The host's parameter block, first argument of every handler. Host-owned
 * and valid during the handler call; the plug-in reads mServices only while
 * the handler runs and keeps no copy of either. */
struct HostParams {
  uint8_t mHost0[12];
  HostServices *mServices; /* host-owned table, never written by the plug-in */
};

/* The host's table of entry points, at least 344 bytes with 4-byte
 * addresses. Host-owned and never written by the plug-in. Each host array
 * counts entries, named after its byte offset. */
struct HostServices {
  HostEntryProc mHost0[7];
  PublishOutputProc PublishOutput; /* byte 28 */
  HostEntryProc mHost32[15];
  LookupHelpIndexProc LookupHelpIndex; /* byte 92 */
  HostEntryProc mHost96[11];
  AllocateBlockProc AllocateBlock; /* byte 140 */
  FreeBlockProc FreeBlock;         /* byte 144 */
  HostEntryProc mHost148[7];
  ReportAssertionProc ReportAssertion;   /* byte 176 */
  LoadActorPictureProc LoadActorPicture; /* byte 180 */
  DrawActorPictureProc DrawActorPicture; /* byte 184 */
  HostEntryProc mHost188[38];
  QueryMediaBinProc QueryMediaBin; /* byte 340 */
};

/* The host's actor record: allocated and owned by the host, at least 380
 * bytes with 4-byte addresses (448 with 8-byte ones). GetActorInfo writes the
 * class fields and handler slots; the handlers touch only mPropertiesRef
 * (read) and mActorDataPtr (read and written). Every other byte is the
 * host's and keeps what the host put there. */
struct ActorInfo {
  uint32_t mCategory; /* four-character code, written by GetActorInfo */
  uint8_t mHost4[4];
  uint32_t mClassID; /* four-character code, written by GetActorInfo */
  uint32_t mWord12;  /* GetActorInfo writes 256; its meaning is the host's */
  uint8_t mHost16[8];
  const char *mActorName; /* the plug-in's name text, valid while it is loaded */
#if TVK_ADDRESS_BYTES == 4
  uint8_t mHost28[4]; /* with 8-byte addresses mActorName covers these bytes */
#endif
  /* The host's reference to the instance's properties, written by the host;
   * handlers pass it back to LookupHelpIndex and PublishOutput. */
  uint32_t mPropertiesRef;
  uint8_t mHost36[268];
  /* The instance's data: written by CreateActorData, the plug-in's block
   * from AllocateBlock until DisposeActorData; the host leaves it alone. */
  void *mActorDataPtr;
  uint8_t mHost308[12];
  GetPropertyTextProc GetPropertyText;   /* slot 0, byte 320 */
  GetHelpTextProc GetHelpText;           /* slot 1, byte 324 */
  CreateActorDataProc CreateActorData;   /* slot 2, byte 328 */
  DisposeActorDataProc DisposeActorData; /* slot 3, byte 332 */
  IgnoreNoticeProc IgnoreNotice;         /* slot 4, byte 336 */
  HostSlotProc mHostSlot340;             /* slot 5: the host's, never written */
  ApplyInputValueProc ApplyInputValue;   /* slot 6, byte 344 */
  HostSlotProc mNullSlot348;             /* slot 7: written null */
  HostSlotProc mNullSlot352;             /* slot 8: written null */
  FormatInputValueProc FormatInputValue; /* slot 9, byte 356 */
  HostSlotProc mNullSlot360;             /* slot 10: written null */
  HostSlotProc mHostSlot364;             /* slot 11: the host's, never written */
  GetActorAreaSizeProc GetActorAreaSize; /* slot 12, byte 368 */
  DrawActorAreaProc DrawActorArea;       /* slot 13, byte 372 */
  HostSlotProc mNullSlot376;             /* slot 14: written null */
};

/* A value, the host's for an input and the plug-in's local for an output.
 * The payload is a 32-bit integer or the address of a HostString; the
 * plug-in reads it without looking at mType. With 8-byte addresses an
 * integer payload is the low half, little-endian. */
struct Value {
  uint16_t mType; /* a kValueType */
  union {
    int32_t mInt;
    HostString *mString;
  } mPayload;
};

/* A host-owned string object whose NUL-terminated text begins at byte 8. A
 * string delivered as an input stays the host's: the plug-in keeps a
 * reference until the next value of that input arrives, and never frees it. */
struct HostString {
  uint8_t mHost0[8];
  char mText[1]; /* the first character; the text runs on to its NUL */
};

/* The picture shown in the actor's area. The plug-in provides the storage
 * (one record for the whole process), the host fills it in LoadActorPicture
 * and reads it in DrawActorPicture. The plug-in reads mLoaded and the two
 * sizes and writes nothing. The host's record may be longer than the 16
 * bytes the plug-in reads: the storage reserves kPictureHostBytes after them
 * for the host's own part (its reference to the picture, for one). */
struct ActorPicture {
  uint8_t mLoaded; /* zero until the host has filled the record */
  uint8_t mHost1[11];
  int16_t mFirstSize;  /* host byte order */
  int16_t mSecondSize; /* host byte order */
  uint8_t mHost16[kPictureHostBytes];
};

/* ---- Offsets the plug-in relies on -------------------------------------- */

/* Each record has one set of offsets per address width. */
#if TVK_ADDRESS_BYTES == 4
#define TVK_AT(type, field, at4, at8) \
  TVK_STATIC_ASSERT(offsetof(type, field) == (at4), #type "." #field " offset")
#define TVK_SIZE(type, size4, size8) TVK_STATIC_ASSERT(sizeof(type) == (size4), #type " size")
#else
#define TVK_AT(type, field, at4, at8) \
  TVK_STATIC_ASSERT(offsetof(type, field) == (at8), #type "." #field " offset")
#define TVK_SIZE(type, size4, size8) TVK_STATIC_ASSERT(sizeof(type) == (size8), #type " size")
#endif
/* A service entry sits at its 4-byte-build offset, or twice it. */
#define TVK_SERVICE_AT(field, at4) TVK_AT(HostServices, field, at4, (size_t)(at4)*2)

TVK_AT(HostParams, mServices, 12, 16);

TVK_SERVICE_AT(PublishOutput, 28);
TVK_SERVICE_AT(LookupHelpIndex, 92);
TVK_SERVICE_AT(AllocateBlock, 140);
TVK_SERVICE_AT(FreeBlock, 144);
TVK_SERVICE_AT(ReportAssertion, 176);
TVK_SERVICE_AT(LoadActorPicture, 180);
TVK_SERVICE_AT(DrawActorPicture, 184);
TVK_SERVICE_AT(QueryMediaBin, 340);
TVK_SIZE(HostServices, 344, 688);

TVK_AT(ActorInfo, mCategory, 0, 0);
TVK_AT(ActorInfo, mClassID, 8, 8);
TVK_AT(ActorInfo, mWord12, 12, 12);
TVK_AT(ActorInfo, mActorName, 24, 24);
TVK_AT(ActorInfo, mPropertiesRef, 32, 32);
TVK_AT(ActorInfo, mActorDataPtr, 304, 304);
TVK_AT(ActorInfo, GetPropertyText, 320, 328);
TVK_AT(ActorInfo, GetHelpText, 324, 336);
TVK_AT(ActorInfo, CreateActorData, 328, 344);
TVK_AT(ActorInfo, DisposeActorData, 332, 352);
TVK_AT(ActorInfo, IgnoreNotice, 336, 360);
TVK_AT(ActorInfo, mHostSlot340, 340, 368);
TVK_AT(ActorInfo, ApplyInputValue, 344, 376);
TVK_AT(ActorInfo, mNullSlot348, 348, 384);
TVK_AT(ActorInfo, mNullSlot352, 352, 392);
TVK_AT(ActorInfo, FormatInputValue, 356, 400);
TVK_AT(ActorInfo, mNullSlot360, 360, 408);
TVK_AT(ActorInfo, mHostSlot364, 364, 416);
TVK_AT(ActorInfo, GetActorAreaSize, 368, 424);
TVK_AT(ActorInfo, DrawActorArea, 372, 432);
TVK_AT(ActorInfo, mNullSlot376, 376, 440);
TVK_SIZE(ActorInfo, 380, 448);

TVK_AT(Value, mType, 0, 0);
TVK_AT(Value, mPayload, 4, 8);
TVK_SIZE(Value, 8, 16);

TVK_AT(HostString, mText, 8, 8);

TVK_AT(ActorPicture, mLoaded, 0, 0);
TVK_AT(ActorPicture, mFirstSize, 12, 12);
TVK_AT(ActorPicture, mSecondSize, 14, 14);
TVK_SIZE(ActorPicture, 16 + kPictureHostBytes, 16 + kPictureHostBytes);

#undef TVK_AT
#undef TVK_SIZE
#undef TVK_SERVICE_AT

TVK_STATIC_ASSERT(sizeof(bool8) == 1, "bool8 is one byte");

#ifdef __cplusplus
}
#endif

#endif /* TARVOCK_HOST_H */
