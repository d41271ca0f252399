#pragma once

// Test support for the .cube reader: a temporary folder for LUT files, the
// hand-written fixtures, and .cube text generated from a colour function in
// the layout other tools write.

#include "GrendalLUT.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <functional>

namespace CubeFiles {

inline QString fixture(const char *name)
{
    return QStringLiteral(LUT_FIXTURES "/") + QString::fromLatin1(name);
}

class Dir
{
public:
    // Writes the bytes to a file of that name in the folder; returns its path.
    QString write(const QString &name, const QByteArray &bytes) const
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(bytes);
        return path;
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

using Colour = std::array<double, 3>;
using ColourFunction = std::function<Colour(const Colour &)>;

// A 3D table of size n over the unit cube, red fastest, each entry written
// with six decimals after the header lines.
inline QByteArray cubeText(int n, const ColourFunction &f, const QByteArray &header)
{
    QByteArray text = header;
    text += "LUT_3D_SIZE " + QByteArray::number(n) + "\n";
    char line[96];
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g)
            for (int r = 0; r < n; ++r) {
                const Colour out = f({double(r) / (n - 1), double(g) / (n - 1), double(b) / (n - 1)});
                std::snprintf(line, sizeof line, "%.6f %.6f %.6f\n", out[0], out[1], out[2]);
                text += line;
            }
    return text;
}

inline std::array<int32_t, 3> sampleAt(const VorlantMini::GrendalLUT &lut, int32_t p0, int32_t p1,
                                       int32_t p2, int32_t scale = 1024)
{
    std::array<int32_t, 3> out{{-1, -1, -1}};
    lut.sample({p0, p1, p2}, out, scale);
    return out;
}

} // namespace CubeFiles
