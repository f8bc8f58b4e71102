#pragma once
// The lifetime rule for process-wide state (registries, queues, settings
// caches, singletons, helper slots, tables built on first use), in every area
// of the shell.
//
// Process-wide state is leaked on purpose: it is built on first use and never
// destroyed. While the process exits, static destructors, atexit handlers,
// the network and device threads and the vendor stand-ins' threads may still
// log, post, save or release objects; state that a destructor had already
// torn down would turn each of those into a use after free. Leaking it costs
// nothing, as the process is about to go.
//
// How it is written: a function-local reference to a heap object,
//
//   Registry& State() {
//       static Registry& state = *new Registry();  // leaked on purpose: ProcessState.h
//       return state;
//   }
//
// which also gives thread-safe construction on first use and no dependence
// on the order of static initialisation between files. A class-wide member
// is a reference to such an object. Exempt are objects whose destruction does
// nothing (trivially destructible types: atomics, integers, raw pointers,
// handles, the standard mutex) and compile-time constants; they may stay
// plain statics. The older spelling `static T* state = new T();` obeys the
// same rule.
//
// Resets (most of them test-only) empty the object in place or replace it
// with a fresh one; an object may be destroyed by a reset, never by the exit.
//
// Threading: construction on first use is thread-safe; what each object
// allows afterwards is said in its own header.
