#pragma once
// Each evaluation in the helper runs on a thread of its own. The engine
// stops its own recursion at limits it counts (native calls, the compiler,
// regular expressions, JSON), but each engine counts for itself: an
// expression read by another is evaluated while the reader waits deep in its
// own recursion, and on one shared stack a chain of them would overflow it.
// On a thread of its own, each engine has a whole stack to reach its limits
// in. The reader's thread waits for the read's to end, so that one thread
// runs at a time and the evaluations stay strictly nested.
#include <functional>
#include <optional>
#include <string>

namespace fxhost {

// Runs `work` on a thread of its own and waits for it to end; what `work`
// throws is thrown here. Returns why when no such thread could be made, and
// `work` did not run.
std::optional<std::string> run_on_own_thread(const std::function<void()>& work);

}  // namespace fxhost
