#pragma once

// The vector operations and the networks' kernels must end up inside the step loops, whatever
// the inliner thinks of their size.
#define VEXA_KERNEL_INLINE inline __attribute__ ((always_inline))
#define VEXA_KERNEL_LAMBDA __attribute__ ((always_inline))
