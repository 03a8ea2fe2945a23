// A fresh temporary folder per test, removed afterwards, and small file
// helpers for reading and writing exact bytes.
#ifndef BYTEPACK_TESTS_TEMP_DIR_H
#define BYTEPACK_TESTS_TEMP_DIR_H

#include <cstddef>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "reference_listing.h"

std::string read_file(const std::filesystem::path &p);
void write_file(const std::filesystem::path &p, const std::string &bytes);

// The names of everything in `folder`.
std::set<std::string> files_in(const std::filesystem::path &folder);

// Everything under `folder`, by its path from there: a file's bytes, a
// link's target after "-> ", "<folder>" or "<other>" (a FIFO, say). Two
// equal trees hold the same names and bytes.
std::map<std::string, std::string> tree_of(const std::filesystem::path &folder);

// How often `text` stands in `s`, not overlapping.
std::size_t occurrences(const std::string &s, const std::string &text);


// Exact equality of two byte strings, reported as the first offset where
// they differ (GoogleTest's own diff of megabyte strings takes far too long).
::testing::AssertionResult same_bytes(const std::string &actual, const std::string &expected);

// `n` pseudo-random bytes, the same for the same seed.
std::string random_bytes(std::size_t n, unsigned seed);

class TempDirTest : public ::testing::Test {
protected:
	void SetUp() override;
	void TearDown() override;
	std::filesystem::path root;
};

#endif
