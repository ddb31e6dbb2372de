#pragma once

#include <string>

class CUrlStore;

// The contents the tests and the store child save in turn. Generations 1 and 2 differ in
// every entry and in the browser, and each list is over a megabyte; generation 0 is a small
// list that a test puts on disk before a child starts.
namespace generation {

void Fill(CUrlStore& store, int generation);
bool Holds(const CUrlStore& store, int generation);

// The files exactly as the store must write them for a generation (home page below).
std::string ListBytes(int generation);
std::string SettingsBytes(int generation);

constexpr const char* kHomePage = "http://home.example/ホーム";

} // namespace generation
