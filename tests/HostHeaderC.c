/* The binary interface's header compiled as C, with the offset checks it
 * carries, as a C host or plug-in would include it. Built as C99 and C11, at
 * the build's address width and, where the compiler offers it, the other. */
#include "TarvockHost.h"

TVK_STATIC_ASSERT(sizeof(bool8) == 1, "bool8 is one byte");
TVK_STATIC_ASSERT(sizeof(void *) == TVK_ADDRESS_BYTES, "the address width is the build's");

/* Each handler type takes a C function of its signature. */
static void TVK_ABI CreateInC(HostParams *params, ActorInfo *ioActorInfo) {
  (void)params;
  (void)ioActorInfo;
}

void TVK_ABI FillInC(ActorInfo *ioActorInfo);
void TVK_ABI FillInC(ActorInfo *ioActorInfo) {
  ioActorInfo->CreateActorData = CreateInC;
  ioActorInfo->GetActorAreaSize = (GetActorAreaSizeProc)0;
}
