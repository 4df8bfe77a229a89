#pragma once
// The expression helper evaluates on a thread of its own, made once. The
// engine stops its own recursion at limits it counts (native calls, the
// compiler, regular expressions, JSON), but those limits take far more
// stack than a process's first thread has: on this thread's, the engine
// reaches each of them and fails the expression with its RangeError.
#include <functional>
#include <optional>
#include <string>

namespace fxhost {

// Runs `work` on a thread of its own and waits for it to end; what `work`
// throws is thrown here. Returns why when no such thread could be made, and
// `work` did not run.
std::optional<std::string> run_on_own_thread(const std::function<void()>& work);

}  // namespace fxhost
