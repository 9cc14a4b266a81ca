/*
 * Writes a synthetic star export from one generator with a fixed seed, two draws a line: the first
 * moves the time on, the second decides the other varying fields, so an extra draw would shift the
 * data after it.
 */
#include "generated_star.h"

#include <cstdio>
#include <random>

const std::vector<std::string>& PhotometricBands() {
    static const std::vector<std::string> bands = {"B", "V", "V"};
    return bands;
}

void WriteGeneratedExport(const std::string& path, int observations, const std::vector<std::string>& bands) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return;
    std::fputs("JD,Magnitude,Uncertainty,HQuncertainty,Band,Observer Code,Comment Code(s),Comp Star 1,"
               "Comp Star 2,Charts,Comments,Transfomed,Airmass,Validation Flag,Cmag,Kmag,HJD,Star Name,"
               "Observer Affiliation,Measurement Method,Grouping Method,ADS Reference,Digitizer,Credit\n",
               out);
    std::mt19937 random(41506);
    double jd = 2455409.941;
    char line[256];
    for (int k = 0; k < observations; ++k) {
        // Steps by 0 to 0.00999 day, so times never fall but may repeat.
        jd += (random() % 1000) * 0.00001;
        unsigned r = random();
        if (r % 10 < 7) {
            std::snprintf(line, sizeof line, "%.4f,%s%.1f,,,Vis.,OBS%u,,%u,%u,X%05uABC,,,,Z,,,,alf Ori,AAVSO,STD,,,,\n",
                          jd, r % 97 == 0 ? "<" : "", 0.2 + (r >> 8) % 12 * 0.1, r % 50, r % 9, r % 90, r % 99999);
        } else {
            // For r = 1009, r % 10 is 9, which lands here; r >> 8 is 3, so the magnitude is 0.303,
            // and with the default bands 1009 % 3 = 1 picks V. `bands` must not be empty, as its
            // size is the divisor.
            std::snprintf(line, sizeof line,
                          "%.5f,%.3f,%.3f,,%s,OB%u,,000-BBK-%03u,000-BBK-%03u,X%05uABC,,1,%.3f,V,,,,alf Ori,AAVSO,STD,,,,\n",
                          jd, 0.3 + (r >> 8) % 900 * 0.001, (r >> 4) % 20 * 0.001, bands[r % bands.size()].c_str(),
                          r % 50, r % 999,
                          (r >> 10) % 999, r % 99999, 1.0 + (r >> 12) % 900 * 0.001);
        }
        std::fputs(line, out);
    }
    std::fclose(out);
}
