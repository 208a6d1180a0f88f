// Exit procedures: run newest first, each once, whatever one of them throws.
#include <exception>
#include <new>

#include "errors/codes.h"
#include "errors/errors.h"
#include "errors/state.h"
#include "platform/terminal.h"

namespace errors {

using internal::S;

void AddExitProc(ExitProc proc) {
  std::vector<ExitProc>& procs = S().exits.procs;
  // The list holds procedures still to run. One that RunExitProcs has already taken off can be
  // added again.
  for (ExitProc waiting : procs) {
    if (waiting == proc) return;
  }
  procs.push_back(proc);
}

namespace {

void RunOne(ExitProc proc) {
  try {
    proc();
  } catch (const Halt&) {
    // Already recorded by ShowError.
  } catch (const platform::Terminated& t) {
    if (S().exits.signal == 0) S().exits.signal = t.signal;
  } catch (const std::bad_alloc&) {
    // RunExitProcs has set the running flag, so ShowError returns instead of throwing Halt out of
    // this catch clause.
    SetError(code::kOutOfMemory, "Out of memory [exit procedure]");
  } catch (const std::exception& e) {
    if (S().exits.failure.empty()) S().exits.failure = e.what();
  } catch (...) {
    if (S().exits.failure.empty()) S().exits.failure = "unknown exception in an exit procedure";
  }
}

}  // namespace

void RunExitProcs() {
  internal::ExitFields& exits = S().exits;
  // An exit procedure that calls this again returns at once, and the outer loop runs the rest.
  if (exits.running) return;
  exits.running = true;
  while (!exits.procs.empty()) {
    ExitProc proc = exits.procs.back();
    // Taken off before the call, so a procedure that throws is not run twice, and one that it adds
    // runs next.
    exits.procs.pop_back();
    RunOne(proc);
  }
  exits.running = false;
}

}  // namespace errors
