// The top 100 of the scores service's table out of many entries, in either store:
//   scores_top WHERE COUNT      fills the store at WHERE (an SQLite file or a
//                               postgresql:// URL) with COUNT generated entries, then asks
//                               for the best 100 of all time and of the week 300 times;
//                               prints "P50_MS P99_MS"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "service/storage.h"

using namespace vexel::service;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: scores_top WHERE COUNT\n");
        return 2;
    }
    const std::unique_ptr<Storage> store = openStorage(argv[1]);
    const std::size_t count = std::stoul(argv[2]);
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::mt19937 random(7);
    // Runs of 1 000 games each, played over the last year.
    for (std::size_t made = 0, run = 0; made < count; ++run) {
        StoredRun stored{"bench" + std::to_string(run), "x", now, 1, 0, {}};
        for (int game = 1; game <= 1000 && made < count; ++game, ++made)
            stored.entries.push_back({stored.id, game, "Player" + std::to_string(random() % 10000),
                                      static_cast<int>(random() % 65536), static_cast<int>(random() % 256),
                                      static_cast<int>(random() % 10),
                                      now - static_cast<std::int64_t>(random() % 31'536'000'000ull), 60'000, false});
        store->addRun(stored);
    }
    std::vector<double> taken;
    for (int i = 0; i < 300; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const std::vector<Entry> best = store->best(i % 2 == 0 ? 0 : now - 7 * 86'400'000, 0, 100);
        taken.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (best.size() != std::min<std::size_t>(100, count) && i % 2 == 0) return 1;
    }
    std::sort(taken.begin(), taken.end());
    std::printf("%.3f %.3f\n", taken[taken.size() / 2], taken[taken.size() * 99 / 100]);
    return 0;
}
