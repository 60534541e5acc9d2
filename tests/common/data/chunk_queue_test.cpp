/*
 * Checks pipe_chunks, which passes chunks from a producer to a consumer. Order is kept, and a
 * failure on either side reaches the caller as the original exception.
 */
#include "common/data/xlsx/chunk_queue.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace rwd::xlsx {
namespace {

TEST(PipeChunks, DeliversEveryChunkInOrder) {
    std::string received;
    pipe_chunks(
        [](const ChunkSink& sink) {
            // Each string is a temporary that dies when the sink call ends, so its bytes must be
            // taken over before sink returns.
            for (int i = 0; i < 2000; ++i)
                sink(std::to_string(i) + ",");
        },
        [&](std::string_view chunk) { received += chunk; }, 2);
    std::string expected;
    for (int i = 0; i < 2000; ++i)
        expected += std::to_string(i) + ",";
    EXPECT_EQ(received, expected);
}

TEST(PipeChunks, HandsOverTheProducersFailureAfterItsChunks) {
    std::string received;
    try {
        pipe_chunks(
            [](const ChunkSink& sink) {
                sink("a");
                sink("b");
                throw std::runtime_error("zip rotto");
            },
            [&](std::string_view chunk) { received += chunk; });
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "zip rotto");
    }
    // Chunks handed over before the failure still reach the consumer.
    EXPECT_EQ(received, "ab");
}

TEST(PipeChunks, StopsAnEndlessProducerWhenTheConsumerFails) {
    int taken = 0;
    EXPECT_THROW(pipe_chunks(
                     [](const ChunkSink& sink) {
                         // The loop has no exit of its own: it ends only if sink throws once the
                         // consumer has failed.
                         for (;;)
                             sink("x");
                     },
                     [&](std::string_view) {
                         if (++taken == 50)
                             throw std::logic_error("XML non valido");
                     },
                     3),
                 std::logic_error);
    // The consumer is not called again after it has thrown.
    EXPECT_EQ(taken, 50);
}

}  // namespace
}  // namespace rwd::xlsx
