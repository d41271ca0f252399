// .cube LUT reader on untrusted files: the input is written to a scratch
// .cube file and loaded; a loaded table is sampled at points and scales that
// reach both ends of every axis and beyond.

#include "GrendalLUT.h"

#include <QDir>
#include <QFile>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <unistd.h>

namespace {

QString scratchPath()
{
    static const QString path =
        QDir::temp().filePath(QStringLiteral("cube_reader_fuzz_%1.cube").arg(getpid()));
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 262144)
        return 0;
    {
        QFile file(scratchPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    VorlantMini::GrendalLUT lut;
    const bool loaded = lut.load(scratchPath());
    if (!loaded && lut.errorText().isEmpty())
        __builtin_trap(); // every refusal says why

    static const int32_t points[][3] = {{0, 0, 0},       {1024, 1024, 1024}, {512, 100, 900},
                                        {-1, 2000, 1023}, {INT_MIN, INT_MAX, 0}};
    static const int32_t scales[] = {1024, 1, 255, INT_MAX, 0};
    volatile int32_t sink = 0;
    for (const auto &p : points)
        for (int32_t scale : scales) {
            std::array<int32_t, 3> out{};
            lut.sample({p[0], p[1], p[2]}, out, scale);
            for (int32_t v : out)
                if (v < 0 || (scale > 0 && v >= scale))
                    __builtin_trap(); // results stay within 0 .. scale - 1
            sink = sink + out[0] + out[1] + out[2];
        }
    (void)sink;
    return 0;
}
