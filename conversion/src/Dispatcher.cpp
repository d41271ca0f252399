/*
 * Resolves a source, destination and matrix to a converter by scanning the tables in kTables
 * order, and each table's rows in order, so the first matching row wins. getPixelConverter returns
 * nullptr both for no match and for a pending row.
 */
#include "ConverterRows.h"
#include "conversion/PixelConverter.h"

#include <iterator>

namespace {
const ConverterRowTable *const kTables[] = {&kCoreRows,       &kV210To8BitRows,  &kV210To10BitRows,
                                            &kRgb8SourceRows, &kRgb10SourceRows, &kRgb12SourceRows};
} // namespace

const ConverterRowTable *const *converterRowTables(size_t *count)
{
    *count = std::size(kTables);
    return kTables;
}

const ConverterRow *findConverterRow(PixelFormatCode source, PixelFormatCode destination, ColorMatrix matrix)
{
    for (const ConverterRowTable *table : kTables) {
        for (size_t i = 0; i < table->count; ++i) {
            const ConverterRow &row = table->rows[i];
            if (row.source != source || row.destination != destination)
                continue;
            // A kAnyMatrix row accepts any matrix argument; otherwise the enum value must equal
            // the row's field.
            if (row.matrix == kAnyMatrix || row.matrix == int64_t(matrix))
                return &row;
        }
    }
    return nullptr;
}

PixelConverterFn getPixelConverter(PixelFormatCode source, PixelFormatCode destination, ColorMatrix matrix)
{
    const ConverterRow *row = findConverterRow(source, destination, matrix);
    return row ? row->converter : nullptr;
}
