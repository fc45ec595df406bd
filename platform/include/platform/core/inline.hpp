#pragma once
// The suite's inlining policy, in one place: a change of policy (a compiler
// that wants other spellings, a build that turns the forcing off to compare)
// is a change here.
//
//   SUITE_INLINE           a step of a hot loop, always made in line where
//                          it is called (before the declaration)
//   SUITE_INLINE_LAMBDA    the same for a lambda (after its parameter list)
//   SUITE_NOINLINE         kept out of line: a cold or rare path whose code
//                          would crowd the loop that calls it
//   SUITE_FLATTEN          every call inside made in line
//   SUITE_NOINLINE_FLATTEN both: one out-of-line body with its callees in it
//   SUITE_OPAQUE(x)        the compiler forgets what it knows of x (a
//                          general register) here: no computation of it is
//                          moved across this point, nothing is emitted
//   SUITE_OPAQUE_MEMORY(x) the same for an object in memory: x is read
//                          again after this point, nothing is emitted
// (A vector register's barrier depends on the target: SUITE_OPAQUE_VECTOR in
// <platform/detail/simd.hpp>.)

#define SUITE_INLINE [[gnu::always_inline]]
#define SUITE_INLINE_LAMBDA __attribute__((always_inline))
#define SUITE_NOINLINE [[gnu::noinline]]
#define SUITE_FLATTEN [[gnu::flatten]]
#define SUITE_NOINLINE_FLATTEN [[gnu::noinline, gnu::flatten]]
#define SUITE_OPAQUE(x) __asm__("" : "+r"(x))
#define SUITE_OPAQUE_MEMORY(x) __asm__("" : "+m"(x))
