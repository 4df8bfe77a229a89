// The expression helper's work, in this process, against a host the test
// plays: what it holds after many evaluations is what it held after the
// first, however each run ended, so that a helper that serves for hours
// holds no more than one that has just started.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>

#if !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#endif

#include "allocated_bytes.h"
#include "host/expressions/expression_messages.h"
#include "host/expressions/remote_world.h"
#include "support/named_case.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own count (its header is not installed with the compiler).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Whether held_bytes() counts exactly: glibc's per-thread cache keeps
// blocks freed for reuse, which its count takes for held, so ctest runs
// this test with that cache off.
bool counts_exactly() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#else
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  return tunables && std::strstr(tunables, "glibc.malloc.tcache_count=0");
#endif
}

// The bytes the process's allocator has handed out and not had back.
std::size_t held_bytes() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

// How the test's host answers each transform the expression reads.
enum class Answer { kValue, kError, kNotKnownYet };

// The helper's serving on a thread of its own, at one end of a socket pair;
// the test is the host at the other.
class ServingHelper {
 public:
  ServingHelper() {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
      throw std::runtime_error("no socket pair");
    host_ = ends[0];
    helper_ = ends[1];
    thread_ = std::thread([this] {
      thread_id_ = pid_t(syscall(SYS_gettid));
      fxhost::serve_host(helper_);
    });
  }
  ~ServingHelper() {
    // Its input ends: it returns.
    shutdown(host_, SHUT_RDWR);
    thread_.join();
    close(host_);
    close(helper_);
  }
  ServingHelper(const ServingHelper&) = delete;
  ServingHelper& operator=(const ServingHelper&) = delete;

  // Sends the composition's facts; returns once the helper says it took them.
  void tell(const fxhost::CompositionFacts& facts) {
    expect(send(fxhost::encode(facts)).kind == fxhost::MessageKind::kReady);
    told_ = true;
  }
  // Returns once the helper waits for the host's next message, with all it
  // made for the message before let go of: the result reaches the host
  // before the helper has freed what it made, and a count taken then would
  // depend on which of the two threads ran first.
  void wait_until_idle() const {
    const auto given_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!waits_for_the_host()) {
      if (std::chrono::steady_clock::now() > given_up)
        throw std::runtime_error("the helper never came back to wait for the host");
      std::this_thread::yield();
    }
  }
  fxhost::ExpressionResult evaluate(const std::string& text, Answer answer) {
    if (!told_) tell({100, 50, 1, 25, 2, {{"Solid", 100, 50}, {"Key", 10, 10}}});
    for (fxhost::Message message =
             send(fxhost::encode(fxhost::EvaluationRequest{text, 0, 0, {1, 2, 0}}));
         ; message = send(answer_to(answer))) {
      if (message.kind == fxhost::MessageKind::kResult) return fxhost::decode_result(message);
      expect(message.kind == fxhost::MessageKind::kTransform);
    }
  }

 private:
  static void expect(bool what) {
    if (!what) throw std::runtime_error("the helper spoke out of turn");
  }
  static fxhost::Message answer_to(Answer answer) {
    fxhost::TransformAnswer given;
    given.ok = answer == Answer::kValue;
    if (given.ok) given.value = {10, 20, 0};
    given.error = given.ok ? "" : "not now";
    given.not_known_yet = answer == Answer::kNotKnownYet;
    return fxhost::encode(given);
  }
  // Sends `message` and returns the helper's reply.
  fxhost::Message send(const fxhost::Message& message) {
    expect(fxhost::send_message(host_, message));
    fxhost::Message reply;
    expect(fxhost::receive_message(host_, reply, std::nullopt) == fxhost::Received::kMessage);
    return reply;
  }

  // Whether the helper's thread is blocked in its wait for a message: the
  // kernel names the call a blocked thread is in (read without allocating,
  // so as not to move the count).
  bool waits_for_the_host() const {
    const pid_t id = thread_id_;
    if (id == 0) return false;
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/syscall", int(id));
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) throw std::runtime_error("cannot read what the helper's thread does");
    char text[256];
    const ssize_t got = read(file, text, sizeof text - 1);
    close(file);
    if (got <= 0) return false;
    text[got] = '\0';
    char* end = nullptr;
    const long call = std::strtol(text, &end, 10);
    if (end == text) return false;  // "running"
#if defined(SYS_poll)
    if (call == SYS_poll) return true;
#endif
    return call == SYS_ppoll;
  }

  int host_ = -1;
  int helper_ = -1;
  bool told_ = false;
  std::atomic<pid_t> thread_id_{0};
  std::thread thread_;
};

struct HelperRun {
  std::string name;
  std::string text;
  Answer answer;
  // What it gives: its value, or the start of its error.
  std::string gives;
};

class HelperMemory : public ::testing::TestWithParam<HelperRun> {};

std::string given(const fxhost::ExpressionResult& result) {
  return result.ok ? std::to_string(result.value.at(0)) : result.error;
}

// A block lost a run shows in every run: each ends holding more than it
// started with. (What the allocator had back late, from before, shows in
// one run at the most, as less.)
TEST_P(HelperMemory, StaysTheSameOverManyRuns) {
  if (!counts_exactly()) GTEST_SKIP() << "run with GLIBC_TUNABLES=glibc.malloc.tcache_count=0";
  const HelperRun& run = GetParam();
  ServingHelper helper;
  // Whatever the first runs make once and keep.
  for (int i = 0; i < 3; ++i) {
    const std::string gave = given(helper.evaluate(run.text, run.answer));
    ASSERT_EQ(gave.substr(0, run.gives.size()), run.gives);
  }
  constexpr int kRuns = 100;
  int grown = 0;
  helper.wait_until_idle();
  for (int i = 0; i < kRuns; ++i) {
    const std::size_t before = held_bytes();
    helper.evaluate(run.text, run.answer);
    helper.wait_until_idle();
    if (held_bytes() > before) ++grown;
  }
  EXPECT_LT(grown, kRuns / 10) << "runs that ended holding more than they started with";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HelperMemory,
    ::testing::Values(
        HelperRun{"gives_a_value",
                  "thisLayer.name.length + thisComp.layer('Key').width + transform.position[1]",
                  Answer::kValue, std::to_string(5.0 + 10 + 20)},
        HelperRun{"throws", "throw new Error('boom')", Answer::kValue, "Error: boom"},
        HelperRun{"catches_a_failed_read",
                  "try { transform.position } catch (e) { throw new Error(e.message) }",
                  Answer::kError, "Error: not now"},
        HelperRun{"ends_at_a_read_not_known_yet", "var s = 'x'.repeat(1000); transform.position",
                  Answer::kNotKnownYet, "it ended at a read of a value not known yet"},
        HelperRun{"is_refused_memory", "new ArrayBuffer(64 << 20)", Answer::kValue,
                  "Error: alloc failed"},
        HelperRun{"gives_what_is_no_value", "'wide'", Answer::kValue, "the result is neither"}),
    CaseName());

// The helper has taken the composition when it says so: an evaluation
// after that makes nothing of it again, however long its names.
TEST(TheComposition, IsTakenBeforeTheHelperSaysItTookIt) {
  const std::string name(std::size_t(4) << 20, 'N');
  ServingHelper helper;
  helper.tell({100, 50, 1, 25, 2, {{name, 100, 50}, {"Key", 10, 10}}});
  const std::uint64_t before = bytes_allocated();
  EXPECT_EQ(given(helper.evaluate("thisComp.layer('Key').width", Answer::kValue)),
            std::to_string(10.0));
  EXPECT_LT(bytes_allocated() - before, name.size());
}

}  // namespace
