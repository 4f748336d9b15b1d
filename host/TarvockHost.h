/*
 * The host's records, service table and value types, byte for byte.
 *
 * Plug-in and stand-in host both include this header. Every record is a byte
 * table fixed by the host for builds with 4-byte addresses; for 8-byte
 * addresses the same fields keep their order and the addresses widen to
 * 8 bytes with natural alignment. Runs of bytes that belong to the host are
 * named arrays after their 4-byte-build offset, so that each struct reads as
 * its table. The static_asserts at the end pin every offset the plug-in
 * touches, for both address widths.
 *
 * C-compatible: plain structs of <stdint.h> types, no C++ in the interface.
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
extern "C" {
#else
#define TVK_STATIC_ASSERT(cond, why) _Static_assert(cond, why)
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

/* Value type codes the plug-in writes into the values it publishes. */
enum { kValueTypeBool = 1, kValueTypeInt = 2 };

/* ---- Host services ------------------------------------------------------
 * Entry points of the host, reached through HostParams.mServices while a
 * handler runs. None of them carries a host context of its own. */

/* Takes the value for the output; the Value is the caller's and lives only
 * during the call. The answer is not read. */
typedef int32_t(TVK_ABI *PublishOutputProc)(uint32_t propertiesRef, int32_t output, Value *value);
/* Answers the position, 0 to 7, of the help text for a kind and index. */
typedef int32_t(TVK_ABI *LookupHelpIndexProc)(uint32_t propertiesRef, uint8_t kind, uint16_t index);
/* A block of at least size bytes, valid until FreeBlock, or null. Its content
 * is unknown. The flag is always 1. */
typedef void *(TVK_ABI *AllocateBlockProc)(uint32_t size, uint32_t flag);
typedef int32_t(TVK_ABI *FreeBlockProc)(void *block);
/* Shows a failed check; the caller goes on after it returns. */
typedef void(TVK_ABI *ReportAssertionProc)(const char *condition, const char *actorName,
                                           int32_t line);
/* Fills the picture record and sets mLoaded nonzero when it holds a picture. */
typedef int32_t(TVK_ABI *LoadActorPictureProc)(ActorInfo *info, int32_t zero,
                                               ActorPicture *picture);
typedef int32_t(TVK_ABI *DrawActorPictureProc)(ActorInfo *info, uint8_t flag, int32_t value,
                                               ActorPicture *picture);
/* Exactly 1 when the bin exists and its NUL-terminated name, at most 1000
 * bytes with the NUL, stands in name. binUniqueID and mediaCount are written
 * by the host and never read by the plug-in. */
typedef bool8(TVK_ABI *QueryMediaBinProc)(ActorInfo *info, uint16_t mediaType, int32_t bin,
                                          char *name, int32_t *binUniqueID, int32_t *mediaCount);

/* A host entry the plug-in never calls; only its width matters. */
typedef void(TVK_ABI *HostEntryProc)(void);

/* ---- Handlers -----------------------------------------------------------
 * Entry points of the plug-in, installed by GetActorInfo in ActorInfo. */

typedef const char *(TVK_ABI *GetPropertyTextProc)(void);
typedef void(TVK_ABI *GetHelpTextProc)(HostParams *params, ActorInfo *ioActorInfo, uint8_t kind,
                                       uint16_t index, char *buffer, uint32_t maxCount);
typedef void(TVK_ABI *CreateActorDataProc)(HostParams *params, ActorInfo *ioActorInfo);
typedef void(TVK_ABI *DisposeActorDataProc)(HostParams *params, ActorInfo *ioActorInfo);
/* The host may pass more arguments; they are not read. */
typedef void(TVK_ABI *IgnoreNoticeProc)(HostParams *params, ActorInfo *ioActorInfo);
typedef void(TVK_ABI *ApplyInputValueProc)(HostParams *params, ActorInfo *ioActorInfo,
                                           uint16_t index, int32_t unused, const Value *value);
typedef bool8(TVK_ABI *FormatInputValueProc)(HostParams *params, ActorInfo *ioActorInfo,
                                             uint8_t kind, uint16_t index, const Value *value,
                                             char *buffer);
typedef bool8(TVK_ABI *GetActorAreaSizeProc)(HostParams *params, ActorInfo *ioActorInfo,
                                             int16_t *first, int16_t *second, int16_t *third,
                                             int16_t *fourth);
typedef void(TVK_ABI *DrawActorAreaProc)(HostParams *params, ActorInfo *ioActorInfo, void *host3,
                                         int16_t selector, void *host5, int32_t value, void *host7,
                                         uint8_t flag);
/* A slot the plug-in leaves as the host put it. */
typedef void(TVK_ABI *HostSlotProc)(void);

/* The exported entry point. The first argument is ignored. */
typedef void(TVK_ABI *GetActorInfoProc)(void *ignored, ActorInfo *ioActorInfo);

/* ---- Records ------------------------------------------------------------ */

/* The host's parameter block, first argument of every handler. Host-owned;
 * the plug-in reads mServices only while the handler runs and keeps no copy. */
struct HostParams {
  uint8_t mHost0[12];
  HostServices *mServices; /* host-owned table, never written by the plug-in */
};

/* The host's table of entry points, at least 344 bytes with 4-byte
 * addresses. Each host array counts entries, named after its byte offset. */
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
  uint32_t mPropertiesRef; /* the host's reference to the instance's properties */
  uint8_t mHost36[268];
  void *mActorDataPtr; /* the instance's ActorData; the host leaves it alone */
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

/* A host value. The payload is a 32-bit integer or the address of a
 * HostString; the plug-in reads it without looking at mType. With 8-byte
 * addresses an integer payload is the low half, little-endian. */
struct Value {
  uint16_t mType;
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
 * bytes the plug-in reads: the storage reserves 4,096 bytes after them for
 * the host, where the stand-in host keeps its reference to the picture. */
struct ActorPicture {
  uint8_t mLoaded; /* zero until the host has filled the record */
  uint8_t mHost1[11];
  int16_t mFirstSize;  /* host byte order */
  int16_t mSecondSize; /* host byte order */
  uint8_t mHost16[4096];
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
TVK_SIZE(ActorPicture, 16 + 4096, 16 + 4096);

#undef TVK_AT
#undef TVK_SIZE
#undef TVK_SERVICE_AT

#ifdef __cplusplus
}
#endif

#endif /* TARVOCK_HOST_H */
