#pragma once
// Every file access of the core goes through the file layer, one job per file:
//   FilePaths     — separators and the parts of a path
//   ForeignNames  — names Windows-1251 cannot hold
//   NameMatching  — content names to files on disk, letter case ignored
//   Containment   — nothing outside the installation; documents of known kinds only
//   FileReading   — reading content files (and the bulk load's shared cache)
//   MemoryFiles   — files held in memory, read as content (the fuzz targets)
//   FolderEntries — listing a folder
//   FileWriting   — files the program writes, at their exact path
// Paths are Windows-1251 text as written in content.
#include "core/text/Containment.h"
#include "core/text/FilePaths.h"
#include "core/text/FileReading.h"
#include "core/text/FileWriting.h"
#include "core/text/FolderEntries.h"
#include "core/text/ForeignNames.h"
#include "core/text/MemoryFiles.h"
#include "core/text/NameMatching.h"
