#pragma once
// Files by UTF-8 path. The simulator hands out UTF-8 paths and its folder may
// hold any character, which Windows' narrow calls would read in the ANSI code
// page: every file the plug-in opens, writes or removes goes through here.
#include <cstdio>
#include <ios>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

namespace xwemp::platform {

// fopen with fopen's mode; nullptr when the file cannot be opened.
std::FILE* openFile(const std::string& path, const char* mode);

// File streams (std::ios::in or out is implied); nullptr when the file cannot
// be opened.
std::unique_ptr<std::istream> openInputStream(const std::string& path,
                                              std::ios::openmode mode = std::ios::in);
std::unique_ptr<std::ostream> openOutputStream(const std::string& path,
                                               std::ios::openmode mode = std::ios::out);

// Deletes a file (or an empty folder); false when it could not.
bool removeFile(const std::string& path);

// Creates the folder and any missing parents; true when it is there afterwards.
bool createDirectories(const std::string& path);

// Gives a file just written the access rights of the one at existingPath that
// it is about to replace, so a private file stays private (POSIX; a Windows
// file takes its folder's). True when there is nothing to keep.
bool keepAccessRights(const std::string& existingPath, std::FILE* file);

// Flushes the file's buffers and has the system put them on disk.
bool flushToDisk(std::FILE* file);

} // namespace xwemp::platform
