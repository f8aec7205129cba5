// The CSV reader of the store without a file: what VN_CSVRead_Open does once it has read the
// file's bytes. Used by VN_CSVRead_Open and by the fuzzing harness of the reader.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <cstdint>

// Starts a read of `bytes` as the file `name` of kind `fileKind`; `today` is the registration
// date of records that give none; `mode` as for VN_CSVRead_Open. 0, or kVnBadArgument for an
// unknown file kind.
int16_t openCsvReadBytes(const QByteArray& bytes, const QString& name, int16_t fileKind,
                         const QDate& today, int16_t mode = 1);
