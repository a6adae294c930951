#include "scenario/screenshot_writer.h"

#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

#include "png_file.h"

namespace sim::scenario {
namespace {

struct Writer {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::pair<std::string, Picture>> queue;
    bool writing = false;   // the thread holds a picture taken off the queue
    std::vector<std::string> unwritten;
    bool started = false;
};

// Never destroyed: the thread may still wait on it while the process exits.
Writer& writer()
{
    static Writer& w = *new Writer;
    return w;
}

void write_queued()
{
    Writer& w = writer();
    std::unique_lock lock(w.mutex);
    for (;;) {
        w.changed.wait(lock, [&w] { return !w.queue.empty(); });
        std::pair<std::string, Picture> job = std::move(w.queue.front());
        w.queue.pop_front();
        w.writing = true;
        lock.unlock();
        std::string error;
        const bool written = write_png_unlogged(job.first, job.second, error);
        lock.lock();
        if (!written) w.unwritten.push_back(job.first + ": " + error);
        w.writing = false;
        w.changed.notify_all();
    }
}

// The thread takes no signal: the simulator's own (the stall detector's
// alarm, a termination the board answers) stay with the board's thread.
void start_thread()
{
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &before);
    std::thread(write_queued).detach();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

} // namespace

void write_png_soon(const std::string& path, Picture picture)
{
    Writer& w = writer();
    std::lock_guard lock(w.mutex);
    if (!w.started) {
        w.started = true;
        start_thread();
    }
    w.queue.emplace_back(path, std::move(picture));
    w.changed.notify_all();
}

std::vector<std::string> finish_writing()
{
    Writer& w = writer();
    std::unique_lock lock(w.mutex);
    w.changed.wait(lock, [&w] { return w.queue.empty() && !w.writing; });
    return std::exchange(w.unwritten, {});
}

} // namespace sim::scenario
