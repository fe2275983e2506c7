/*
 * Checks what a DebugCapture receives from the shared dbg stream: which of two nested captures
 * gets the text, whether an unfinished line is kept, and how several threads writing at once
 * affect each other's lines and formatting. Each test opens its own capture and compares its
 * Text().
 */
#include <QELVizCore/Debug.h>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace QELVizCore;

TEST(DebugStream, CapturesNestAndTheInnermostTakesTheText) {
    DebugCapture outer;
    dbg << "first" << std::endl;
    {
        DebugCapture inner;
        dbg << "second " << 2 << "\n";
        EXPECT_EQ(inner.Text(), "second 2\n");
        inner.Reset();
        EXPECT_EQ(inner.Text(), "");
    }
    // With the inner capture gone, the outer one collects again, and the inner text never reaches
    // it.
    dbg << "third" << std::endl;
    EXPECT_EQ(outer.Text(), "first\nthird\n");
}

TEST(DebugStream, TextWithoutALineEndIsNotLost) {
    DebugCapture capture;
    dbg << "AQuorRenderer::renderBody failed :";
    EXPECT_EQ(capture.Text(), "AQuorRenderer::renderBody failed :");
    dbg << " no faces" << std::endl;
    EXPECT_EQ(capture.Text(), "AQuorRenderer::renderBody failed : no faces\n");
}

TEST(DebugStream, LinesOfConcurrentWritersStayWhole) {
    const int threads = 8, lines = 200;
    DebugCapture capture;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t) {
        writers.emplace_back([t] {
            // Each line goes out in several pieces; none may be split by another thread's text.
            for (int n = 0; n < lines; ++n)
                dbg << "thread " << t << " line " << n << " end" << std::endl;
        });
    }
    // All writers must finish before Text() is read, or the count of 1600 lines could fall short.
    for (auto& writer : writers)
        writer.join();

    std::vector<int> next(threads, 0);
    std::istringstream text(capture.Text());
    std::string line;
    int count = 0;
    while (std::getline(text, line)) {
        SCOPED_TRACE(line);
        std::istringstream words(line);
        std::string thread, lineWord, end;
        int t = -1, n = -1;
        words >> thread >> t >> lineWord >> n >> end;
        // eof() holds only if nothing follows "end", so two lines run together fail here. The
        // range check after it protects the index into next.
        ASSERT_TRUE(thread == "thread" && lineWord == "line" && end == "end" && words.eof());
        ASSERT_TRUE(t >= 0 && t < threads);
        // Threads may interleave, but the lines of one thread must arrive in the order 0, 1, 2 and
        // so on.
        EXPECT_EQ(n, next[t]++);
        ++count;
    }
    EXPECT_EQ(count, threads * lines);
}

TEST(DebugStream, FormattingStateStaysWithItsThread) {
    DebugCapture capture;
    dbg << std::hex << std::showbase;
    // Joining at once fixes the order of the two output lines. The worker prints decimal although
    // this thread has set hex.
    std::thread([] { dbg << 255 << " on a worker" << std::endl; }).join();
    dbg << 255 << std::endl;
    // The flags stay with this thread, so they are put back for later tests.
    dbg << std::dec << std::noshowbase;
    EXPECT_EQ(capture.Text(), "255 on a worker\n0xff\n");
}
