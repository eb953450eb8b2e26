// tamblo-rarwriter: writes stored RAR 5.0 / RAR4 archives from a command line.
// Syntax: see kUsage in CommandLine.cpp (also `tamblo-rarwriter --help`).
#include <cstdio>
#include <string>
#include <vector>

#include "CommandLine.h"
#include "RarWriter.h"
#include "TreeGenerator.h"

namespace {

// Writes the whole job in a fixed order: the items as listed, then the generated tree, then the
// small service blocks. The first failure ends the run, and its message is left in writer.Error()
// for main to print.
bool Run(const rarwriter::Job& job, rarwriter::RarWriter& writer) {
  using rarwriter::Item;
  if (!writer.Open(job.output, job.options)) return false;
  for (const Item& item : job.items) {
    const bool ok = item.kind == Item::Kind::Entry     ? writer.Add(item.entry)
                    : item.kind == Item::Kind::Service ? writer.AddService(item.service)
                                                       : writer.AddRaw(item.raw);
    if (!ok) return false;
  }
  if (job.tree && !rarwriter::GenerateTree(writer, *job.tree)) return false;
  const rarwriter::ServiceBlock tiny{"XX", "x", {}};
  for (uint64_t i = 0; i < job.serviceBlocks; ++i)
    if (!writer.AddService(tiny)) return false;
  // Closing writes the trailers and end blocks, so its result decides whether the archive
  // succeeded; leaving it to the destructor would lose the error.
  return writer.Close();
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto job = rarwriter::ParseCommandLine(args, error);
  if (!job) {
    std::fprintf(stderr, "tamblo-rarwriter: %s\n(try --help)\n", error.c_str());
    // Exit status 2 marks a command line that could not be parsed, 1 an archive that could not be
    // written.
    return 2;
  }
  if (job->help) {
    std::fputs(rarwriter::kUsage, stdout);
    return 0;
  }
  rarwriter::RarWriter writer;
  if (!Run(*job, writer)) {
    std::fprintf(stderr, "tamblo-rarwriter: %s\n", writer.Error().c_str());
    return 1;
  }
  // Listed only after a successful Close, so scripts reading stdout get no paths from a failed
  // run.
  if (job->printVolumes)
    for (const std::string& path : writer.VolumePaths()) std::printf("%s\n", path.c_str());
  return 0;
}
