#pragma once

#include "platform/grid/grid_types.h"

#include <QByteArray>
#include <QString>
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

// What reading a grid file found.
struct GridFileReading {
    enum class State {
        // There is no file.
        Missing,
        // Read as it was written (blanks or NUL bytes after the content are no part of it).
        Whole,
        // Read, but some cells, column settings or characters could not be: those cells are empty,
        // settings take their defaults, characters read as U+FFFD; every other cell keeps its place.
        Damaged,
        // The file is there, but nothing of it can be read: cut short, not a grid file, a format
        // version this program does not know.
        NotReadable,
        // The system does not let the file be read: no permission, a folder, a disk error.
        ReadFailed,
    };
    State state = State::Missing;
    // For Whole and Damaged.
    std::optional<GridFileContent> content;
    // For every state but Missing and Whole: what is wrong, in Chinese (the system's words on marked lines).
    QString problem;
};

// Files bigger than this are not read: no grid file comes near it.
inline constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

// UTF-8 JSON: {"format": "hygiene-grid", "version": 1, "rows", "columns", "columnTypes", "columnWidths",
// "cells": [[{"type": 1, "value": "..."}, ...], ...]}. Dates are ISO texts, logical values JSON booleans.
QByteArray EncodeGridFile(const GridFileContent& content);
// Reads what can be read (see GridFileReading); never Missing or ReadFailed.
GridFileReading DecodeGridFile(const QByteArray& bytes);
// Reads the file at path.
GridFileReading ReadGridFile(const QString& path);

} // namespace grid
