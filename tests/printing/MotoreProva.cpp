// A stand-in for the print engine: keeps a copy of the job it is given in
// the file named by QUIRAL_MOTORE_COPIA, and reports a failure when
// QUIRAL_MOTORE_FALLISCE is set.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" __attribute__((visibility("default"))) std::int32_t ShowBrivo11XMLFormD(const char *percorso) {
    if (const char *copia = std::getenv("QUIRAL_MOTORE_COPIA")) {
        std::FILE *da = std::fopen(percorso, "rb");
        std::FILE *a = std::fopen(copia, "wb");
        if (!da || !a) {
            if (da) std::fclose(da);
            if (a) std::fclose(a);
            return 1;
        }
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, da)) > 0;) std::fwrite(buffer, 1, n, a);
        std::fclose(da);
        std::fclose(a);
    }
    return std::getenv("QUIRAL_MOTORE_FALLISCE") ? 1 : 0;
}
