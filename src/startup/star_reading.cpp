#include "startup/star_reading.h"

#include <thread>
#include <utility>


namespace {

struct StarReading {
    std::thread reader;
    PlotState state{};
    int32_t loaded = 0;

    // A program that ends before it took the star (a refused command line in the snapshot, no X
    // display) waits for the reading first: a thread may not outlive the program's statics.
    ~StarReading() {
        if (reader.joinable()) reader.join();
    }
};

StarReading reading;

}  // namespace

void StartReadingStar(const PlotState& parsed, std::function<int32_t(PlotState&)> load) {
    if (reading.reader.joinable()) reading.reader.join();
    reading.state = parsed;
    reading.reader = std::thread([load = std::move(load)] { reading.loaded = load(reading.state); });
}

bool ReadingStar() { return reading.reader.joinable(); }

int32_t TakeReadStar(PlotState& into) {
    reading.reader.join();
    into = reading.state;
    return reading.loaded;
}
