// Every row of the dispatcher's tables, in table order.
#pragma once

#include "ConverterRows.h"

#include <vector>

inline std::vector<const ConverterRow *> allConverterRows()
{
    std::vector<const ConverterRow *> rows;
    size_t count = 0;
    const ConverterRowTable *const *tables = converterRowTables(&count);
    for (size_t t = 0; t < count; ++t)
        for (size_t i = 0; i < tables[t]->count; ++i)
            rows.push_back(&tables[t]->rows[i]);
    return rows;
}
