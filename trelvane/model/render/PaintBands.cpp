#include "trelvane/model/render/PaintBands.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "trelvane/model/core/ModelOptions.h"

namespace {

QImage SampleText()
{
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(20);
    font.setBold(true);
    p.setFont(font);
    p.rotate(-15);
    p.drawText(QPoint(4, 28), QStringLiteral("\u0416a"));
    p.end();
    return image;
}

// Text is drawn from the bands' threads. Qt 6 renders fonts on any thread (the
// question Qt 5 answered is gone from it); checked once all the same, by a text
// drawn on a thread of its own against the same text drawn here.
bool ThreadedTextAllowed()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return true; // no text is drawn at all
    static const bool allowed = [] {
        const QImage here = SampleText();
        QImage there;
        std::thread worker([&] { there = SampleText(); });
        worker.join();
        return here == there;
    }();
    return allowed;
}

// Worker threads that wait for the bands of one picture at a time.
class TBandPool {
public:
    ~TBandPool()
    {
        {
            const std::lock_guard<std::mutex> lock(FLock);
            FStop = true;
        }
        FWake.notify_all();
        for (std::thread& t : FThreads) t.join();
    }

    void Run(int count, const std::function<void(int)>& work)
    {
        const std::lock_guard<std::mutex> one(FRunLock);
        Start();
        auto job = std::make_shared<TJob>();
        job->Work = &work;
        job->Count = count;
        job->Pending = count;
        {
            const std::lock_guard<std::mutex> lock(FLock);
            FCurrent = job;
            ++FGeneration;
        }
        FWake.notify_all();
        Share(*job);
        std::exception_ptr error;
        {
            std::unique_lock<std::mutex> lock(FLock);
            FDone.wait(lock, [&] { return job->Pending == 0; });
            FCurrent.reset();
            error = job->Error;
        }
        if (error) std::rethrow_exception(error);
    }

private:
    struct TJob {
        const std::function<void(int)>* Work = nullptr;
        int Count = 0;
        std::atomic<int> Next{0};
        int Pending = 0; // under FLock
        std::exception_ptr Error;
    };

    void Start()
    {
        if (FStarted) return;
        FStarted = true;
        const int workers = std::max(0, QThread::idealThreadCount() - 1);
        for (int i = 0; i < workers; ++i) FThreads.emplace_back([this] { Worker(); });
    }

    void Worker()
    {
        uint64_t seen = 0;
        for (;;) {
            std::shared_ptr<TJob> job;
            {
                std::unique_lock<std::mutex> lock(FLock);
                FWake.wait(lock, [&] { return FStop || FGeneration != seen; });
                if (FStop) return;
                seen = FGeneration;
                job = FCurrent;
            }
            if (job) Share(*job);
        }
    }

    // Takes bands until none is left. A thread that comes late finds none and
    // never touches the work of a job that has returned.
    void Share(TJob& job)
    {
        for (;;) {
            const int i = job.Next.fetch_add(1);
            if (i >= job.Count) return;
            std::exception_ptr error;
            try {
                (*job.Work)(i);
            } catch (...) {
                error = std::current_exception();
            }
            const std::lock_guard<std::mutex> lock(FLock);
            if (error && !job.Error) job.Error = error;
            if (--job.Pending == 0) FDone.notify_all();
        }
    }

    std::mutex FRunLock;
    std::mutex FLock;
    std::condition_variable FWake, FDone;
    std::vector<std::thread> FThreads;
    std::shared_ptr<TJob> FCurrent;
    uint64_t FGeneration = 0;
    bool FStop = false;
    bool FStarted = false; // under FRunLock
};

TBandPool& Pool()
{
    static TBandPool pool;
    return pool;
}

} // namespace

int PaintBandCount(int rows)
{
    if (rows <= 1) return 1;
    int n = ModelOptions().PaintBands;
    if (n <= 0) n = std::max(1, QThread::idealThreadCount());
    if (n > 1 && !ThreadedTextAllowed()) n = 1;
    return std::clamp(n, 1, rows);
}

void BandRows(int rows, int count, int i, int& first, int& end)
{
    const int64_t n = std::max(1, count);
    first = int(int64_t(rows) * i / n);
    end = int(int64_t(rows) * (i + 1) / n);
}

void RunBands(int count, const std::function<void(int)>& work)
{
    if (count <= 0) return;
    if (count == 1) {
        work(0);
        return;
    }
    Pool().Run(count, work);
}
