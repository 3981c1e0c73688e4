#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Writes the play-through's checkpoint pictures as PNG files on threads of their own: encoding
// a screen takes far longer than a frame, and the frames need not wait for it. At most a few
// pictures wait at a time, so a slow disk holds the game back instead of filling the memory.
class cCheckpointWriter {
public:
    static constexpr int kThreads = 2;
    static constexpr size_t kMaxWaiting = 8;

    cCheckpointWriter() = default;
    ~cCheckpointWriter(); // writes what is left
    cCheckpointWriter(const cCheckpointWriter&) = delete;
    cCheckpointWriter& operator=(const cCheckpointWriter&) = delete;

    // The back buffer's pixels (0xAARRGGBB, rows top to bottom) as an opaque picture, as the
    // screen shows them; the folder of the path is made when missing.
    void Write(std::string path, int width, int height, std::vector<uint32_t> argb);
    // The paths that could not be written so far, without waiting.
    std::vector<std::string> TakeFailures();
    // Waits until every picture given is written; then as TakeFailures.
    std::vector<std::string> Finish();

private:
    struct sPicture {
        std::string path;
        int width = 0;
        int height = 0;
        std::vector<uint32_t> argb;
    };
    void Run();
    static bool Save(const sPicture& picture);

    std::mutex m_mutex;
    std::condition_variable m_work; // a picture waits, or the writer stops
    std::condition_variable m_space; // a picture was taken, or one was written
    std::deque<sPicture> m_waiting;
    int m_writing = 0;
    bool m_stopping = false;
    std::vector<std::string> m_failed;
    std::vector<std::thread> m_threads; // started with the first picture
};
