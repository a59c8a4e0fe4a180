#pragma once

#include "platform/grid/grid_types.h"

#include <QByteArray>
#include <QVector>

#include <optional>

namespace grid {

// Everything of a grid that its file keeps: the counts, every cell, and the column types and widths.
struct GridFileContent {
    int rows = 0;
    int columns = 0;
    // rows x columns.
    QVector<QVector<Cell>> cells;
    QVector<CellType> columnTypes;
    // 0 = the grid's default width.
    QVector<int> columnWidths;
};

// Counts beyond these are refused when a file is read: no real grid comes near them, and they keep a
// damaged or foreign file from allocating without bound.
inline constexpr int kMaxFileRows = 100000;
inline constexpr int kMaxFileColumns = 1000;
inline constexpr qint64 kMaxFileCells = 2000000;

// UTF-8 JSON: {"format": "hygiene-grid", "version": 1, "rows", "columns", "columnTypes", "columnWidths",
// "cells": [[{"type": 1, "value": "..."}, ...], ...]}. Dates are ISO texts, logical values JSON booleans.
QByteArray EncodeGridFile(const GridFileContent& content);
// Refuses anything that is not exactly that form, with a reason in error.
std::optional<GridFileContent> DecodeGridFile(const QByteArray& bytes, QString* error = nullptr);

} // namespace grid
