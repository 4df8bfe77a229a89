// The render thread with a stand-in engine, so that its start, job queue and
// stop can be checked without GL (and under ThreadSanitizer).
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "engine/basic_render_thread.h"
#include "engine/gl_engine_error.h"
#include "engine/od_global_gl_cleanup.h"
#include "engine/pbo_cleanup.h"
#include "support/thread_count.h"

namespace tolvek {
namespace {

// What the stand-in engine saw. Written on the render thread and read by the
// test after the render thread has been started or joined.
struct EngineLog {
  std::exception_ptr fail_with;  // what construction throws, when set
  std::thread::id made_on;
  std::thread::id destroyed_on;
  int current_calls = 0;
  int restore_calls = 0;
};
EngineLog engine_log;

class FakeEngine {
 public:
  FakeEngine() {
    if (engine_log.fail_with) std::rethrow_exception(engine_log.fail_with);
    engine_log.made_on = std::this_thread::get_id();
  }
  ~FakeEngine() { engine_log.destroyed_on = std::this_thread::get_id(); }
  void make_current() { ++engine_log.current_calls; }
  void restore_current() { ++engine_log.restore_calls; }
};

using TestRenderThread = BasicRenderThread<FakeEngine>;

class RenderThreadTest : public ::testing::Test {
 protected:
  void SetUp() override { engine_log = EngineLog(); }
};

TEST_F(RenderThreadTest, EngineLivesAndDiesOnTheRenderThread) {
  std::thread::id job_thread;
  FakeEngine* job_engine = nullptr;
  {
    TestRenderThread render_thread;
    render_thread.execute([&](FakeEngine& engine) {
      job_thread = std::this_thread::get_id();
      job_engine = &engine;
    });
    EXPECT_EQ(engine_log.current_calls, 1);
    EXPECT_EQ(engine_log.destroyed_on, std::thread::id());
  }
  EXPECT_NE(job_thread, std::this_thread::get_id());
  EXPECT_NE(job_engine, nullptr);
  EXPECT_EQ(engine_log.made_on, job_thread);
  EXPECT_EQ(engine_log.destroyed_on, job_thread);
  EXPECT_EQ(engine_log.restore_calls, 1);
}

TEST_F(RenderThreadTest, StopsWhileWaitingForAJob) {
  const int before = count_running_threads();
  { TestRenderThread render_thread; }
  EXPECT_EQ(count_running_threads(), before);
  EXPECT_NE(engine_log.destroyed_on, std::thread::id());
  EXPECT_NE(engine_log.destroyed_on, std::this_thread::get_id());
}

// A start whose engine cannot be made leaves no thread and fails with
// "Tolvek OpenGL Engine Initialization Failed.": as out of memory (which the
// error guard answers with the host's code for it) when memory ran out,
// else as a runtime error. Only the render thread knows the engine's own
// words, so they go to standard error; but for lack of memory, which the
// host's out-of-memory result says in the host's words: then they are
// debug output. The queue is ready for the next render thread after each.
struct FailedStart {
  const char* name;
  std::exception_ptr failure;
  bool out_of_memory;
  const char* on_stderr;
};

TEST_F(RenderThreadTest, FailedEngineLeavesNoThreadAndFailsTheStart) {
  const std::vector<FailedStart> cases = {
      {"standard exception",
       std::make_exception_ptr(std::runtime_error("no display for the context")), false,
       "no display for the context\n"},
      {"host error code", std::make_exception_ptr(PFErrException(4)), false, ""},
      {"allocation failure", std::make_exception_ptr(std::bad_alloc()), true, ""},
      {"GL out of memory",
       std::make_exception_ptr(GlOutOfMemoryError("shadow_map_array.cpp: 23 out of memory")), true,
       ""},
  };
  for (const FailedStart& c : cases) {
    SCOPED_TRACE(c.name);
    engine_log.fail_with = c.failure;
    const int before = count_running_threads();
    testing::internal::CaptureStderr();
    bool out_of_memory = false;
    try {
      TestRenderThread render_thread;
      ADD_FAILURE() << "the render thread started without an engine";
    } catch (const PluginOutOfMemoryError& error) {
      out_of_memory = true;
      EXPECT_STREQ(error.what(), "Tolvek OpenGL Engine Initialization Failed.");
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "Tolvek OpenGL Engine Initialization Failed.");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.on_stderr);
    EXPECT_EQ(out_of_memory, c.out_of_memory);
    EXPECT_EQ(count_running_threads(), before);

    engine_log.fail_with = nullptr;
    TestRenderThread render_thread;
    bool ran = false;
    render_thread.execute([&](FakeEngine&) { ran = true; });
    EXPECT_TRUE(ran);
  }
}

// How execute() ends for a job.
struct Outcome {
  enum Kind {
    kReturns,
    kRuntimeError,
    kOutOfMemory,
    kAbort,
    kHostError,
    kPlainCode,
    kInt,
    kSomethingElse
  } kind;
  std::string text;
  long code = 0;
};

Outcome run(TestRenderThread& render_thread, TestRenderThread::Job job) {
  try {
    render_thread.execute(std::move(job));
    return {Outcome::kReturns, "", 0};
  } catch (const PluginOutOfMemoryError& error) {
    return {Outcome::kOutOfMemory, error.what(), 0};
  } catch (const std::runtime_error& error) {
    return {Outcome::kRuntimeError, error.what(), 0};
  } catch (const SimpleAbortException& abort) {
    return {Outcome::kAbort, "", abort.get_code()};
  } catch (const PFErrException& error) {
    return {Outcome::kHostError, "", error.code()};
  } catch (PlainErrorCode code) {
    return {Outcome::kPlainCode, "", code};
  } catch (int value) {
    return {Outcome::kInt, "", value};
  } catch (...) {
    return {Outcome::kSomethingElse, "", 0};
  }
}

// An abort of the renderers' own kind, not the one execute() rethrows.
class StageAbort final : public IAbortException {
 public:
  int get_code() const override { return 7; }
};

struct JobCase {
  const char* name;
  TestRenderThread::Job job;
  Outcome expected;
  // What the render thread shows itself: nothing of a failure the poster
  // gets, whose report it is (a host shows it as the command's result).
  const char* on_stderr;
};

template <class Exception, class... Args>
TestRenderThread::Job throwing(Args... args) {
  return [=](FakeEngine&) { throw Exception(args...); };
}

TEST_F(RenderThreadTest, JobOutcomesReachThePoster) {
  const std::vector<JobCase> cases = {
      {"success", [](FakeEngine&) {}, {Outcome::kReturns, "", 0}, ""},
      {"standard exception",
       throwing<std::logic_error>("bad grid"),
       {Outcome::kRuntimeError, "bad grid", 0},
       ""},
      {"standard exception without text",
       throwing<std::runtime_error>(""),
       {Outcome::kReturns, "", 0},
       "\n"},
      {"abort 5", throwing<SimpleAbortException>(5), {Outcome::kAbort, "", 5}, ""},
      {"abort 0", throwing<SimpleAbortException>(0), {Outcome::kReturns, "", 0}, ""},
      {"plug-in out of memory",
       throwing<PluginOutOfMemoryError>("Out of memory."),
       {Outcome::kOutOfMemory, "Out of memory.", 0},
       ""},
      {"allocation failure",
       throwing<std::bad_alloc>(),
       {Outcome::kOutOfMemory, "Out of memory.", 0},
       ""},
      {"buffer mapping out of memory",
       throwing<PBOOutOfMemoryException>(),
       {Outcome::kOutOfMemory, "glMapBuffer() returned GL_OUT_OF_MEMORY", 0},
       ""},
      {"GL out of memory",
       throwing<GlOutOfMemoryError>("pbo.cpp: 29 out of memory"),
       {Outcome::kOutOfMemory, "pbo.cpp: 29 out of memory", 0},
       ""},
      {"empty job", nullptr, {Outcome::kRuntimeError, "bad_function_call", 0}, ""},
      {"abort of another kind", throwing<StageAbort>(), {Outcome::kAbort, "", 7}, ""},
      {"host error code", throwing<PFErrException>(512), {Outcome::kHostError, "", 512}, ""},
      {"plain error code", throwing<PlainErrorCode>(516), {Outcome::kPlainCode, "", 516}, ""},
      {"int", throwing<int>(42), {Outcome::kInt, "", 42}, ""},
      {"neither a standard exception nor a code",
       throwing<std::string>("text"),
       {Outcome::kSomethingElse, "", 0},
       ""},
  };
  TestRenderThread render_thread;
  for (const JobCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStderr();
    const Outcome outcome = run(render_thread, c.job);
    // The next job starts clean whatever the last one left.
    const Outcome next = run(render_thread, [](FakeEngine&) {});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.on_stderr);
    EXPECT_EQ(outcome.kind, c.expected.kind);
    EXPECT_EQ(outcome.text, c.expected.text);
    EXPECT_EQ(outcome.code, c.expected.code);
    EXPECT_EQ(next.kind, Outcome::kReturns);
  }
}

// Lets every poster start at the same moment.
class StartLine {
 public:
  explicit StartLine(int count) : waiting_(count) {}
  void arrive_and_wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (--waiting_ == 0) condition_.notify_all();
    condition_.wait(lock, [&] { return waiting_ == 0; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable condition_;
  int waiting_;
};

TEST_F(RenderThreadTest, ConcurrentPostersEachGetTheirOwnResult) {
  constexpr int kPosters = 4;
  constexpr int kJobsEach = 200;
  TestRenderThread render_thread;
  StartLine start(kPosters);
  int in_flight = 0;  // touched by jobs only, so on the render thread only
  bool overlapped = false;
  std::vector<int> sums(kPosters, 0);
  std::vector<int> mismatches(kPosters, 0);

  testing::internal::CaptureStderr();
  std::vector<std::thread> posters;
  for (int poster = 0; poster < kPosters; ++poster) {
    posters.emplace_back([&, poster] {
      start.arrive_and_wait();
      for (int i = 0; i < kJobsEach; ++i) {
        int result = -1;
        const bool fail = i % 3 == 0;
        const std::string text = "poster " + std::to_string(poster) + " job " + std::to_string(i);
        const Outcome outcome = run(render_thread, [&, i](FakeEngine&) {
          if (++in_flight != 1) overlapped = true;
          result = i;
          --in_flight;
          if (fail) throw std::runtime_error(text);
        });
        const bool mine = fail ? outcome.kind == Outcome::kRuntimeError && outcome.text == text
                               : outcome.kind == Outcome::kReturns;
        if (!mine || result != i) ++mismatches[poster];
        sums[poster] += result;
      }
    });
  }
  for (std::thread& poster : posters) poster.join();
  testing::internal::GetCapturedStderr();

  EXPECT_FALSE(overlapped);
  for (int poster = 0; poster < kPosters; ++poster) {
    EXPECT_EQ(mismatches[poster], 0) << "poster " << poster;
    EXPECT_EQ(sums[poster], kJobsEach * (kJobsEach - 1) / 2) << "poster " << poster;
  }
}

struct SequenceRecord {
  std::thread::id* destroyed_on;
  std::vector<int> gpu_objects{1, 2, 3};
  ~SequenceRecord() { *destroyed_on = std::this_thread::get_id(); }
};

TEST_F(RenderThreadTest, SequenceRecordEndsOnTheRenderThreadInItsOwnMemory) {
  std::aligned_storage_t<sizeof(SequenceRecord), alignof(SequenceRecord)> handle_memory;
  std::thread::id destroyed_on;
  auto* record = new (&handle_memory) SequenceRecord{&destroyed_on};

  std::thread::id render_thread_id;
  TestRenderThread render_thread;
  render_thread.execute([&](FakeEngine&) { render_thread_id = std::this_thread::get_id(); });
  render_thread.execute(ODGlobalGLCleanUp<SequenceRecord>(record));
  EXPECT_EQ(destroyed_on, render_thread_id);
}

// A read-back result that notes where it ends.
class TrackedResult final : public I2dArrayAccessor {
 public:
  explicit TrackedResult(std::thread::id* released_on) : released_on_(released_on) {}
  ~TrackedResult() { *released_on_ = std::this_thread::get_id(); }
  PixelPointer get_data() const override { return static_cast<unsigned char*>(nullptr); }
  std::uint64_t get_width() const override { return 0; }
  std::uint64_t get_height() const override { return 0; }
  std::uint64_t get_row_pitch() const override { return 0; }
  int get_channel_layout() const override { return 2; }

 private:
  std::thread::id* released_on_;
};

TEST_F(RenderThreadTest, ReadBackResultIsReleasedOnTheRenderThread) {
  std::thread::id released_on;
  std::shared_ptr<I2dArrayAccessor> result = std::make_shared<TrackedResult>(&released_on);
  std::thread::id render_thread_id;
  TestRenderThread render_thread;
  render_thread.execute([&](FakeEngine&) { render_thread_id = std::this_thread::get_id(); });
  render_thread.execute(PBOCleanUp(&result));
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(released_on, render_thread_id);
}

}  // namespace
}  // namespace tolvek
