// tamblo-rarwriter command line
//
//   tamblo-rarwriter [OPTIONS] OUT.rar [ITEM...]
//
// ITEM = KIND[+MOD...]:NAME[=VALUE]   (split at the first ':' and the first '=')
//   file:NAME=TEXT        file holding TEXT        file:NAME         empty file
//   file:NAME=@PATH       file holding PATH's bytes (streamed, any size)
//   dir:NAME              directory
//   big:NAME=SIZE         SIZE zero bytes written as a hole (K/M/G/T suffixes: 5G)
//   symlink:NAME=TARGET   Unix symlink (RAR4: S_IFLNK + target as data)
//   winlink:NAME=TARGET   junction:NAME=TARGET   hardlink:NAME=TARGET   copy:NAME=TARGET
//                         RAR5 redirections (types 2, 3, 4, 5)
//   service:NAME=TEXT     service block / RAR4 subblock, e.g. service:CMT=hello
//   raw:HEX               bytes as they are at this point, e.g. raw:deadbeef
// MOD (entry modifiers)
//   x                C escapes in NAME and VALUE: \n \t \r \0 \\ \xHH
//   host=unix|windows  mode=OCTAL (st_mode; without type bits the entry's type is kept)
//   attr=N (raw attributes)  mtime=N
//   enc=auto|utf8|raw|compact   (RAR4 name encoding)   rawname (no '/' -> '\')
//   hash=crc|blake2|both|none   encrypted   solid   nosolid   dirlink (redirection to a dir)
//   lz  ppmd  newmodel   RAR4 compressed: this entry's coder; a new PPMd model in a solid run
//   unp=N  pack=N  hsize=N  crc=HEX   declared unpacked/packed/header size, data CRC
//   badcrc  badhcrc  badhash  cont   wrong data CRC, header CRC, BLAKE2sp digest;
//                    "continues in next volume"
//   unknownsize          RAR5: the unpacked size flagged unknown (data from a pipe)
// OPTIONS
//   --rar4 | --rar5            format (default --rar5)
//   --host unix|windows        default host (unix)      --mtime N   default mtime (1700000000)
//   --blake2 | --blake2-crc    RAR5: BLAKE2sp instead of / besides CRC32
//   --volume-size SIZE         split into volumes of at most SIZE bytes
//   --old-naming               x.rar, x.r00, x.r01... instead of x.part1.rar...
//   --part-digits N            width of N in x.partN.rar (1)
//   --solid --locked --encrypted-headers --recovery --quick-open
//   --compress                 files through the LZ coder of the format (with --solid: one stream);
//                              RAR5: greedy matches, 4 MiB dictionary
//   --method 20|29             RAR4, compressed: RAR 2.0's coder (unpack version 20; with a
//                              password its cipher) or RAR 2.9's
//   --ppmd [--ppmd-order N] [--ppmd-memory MB] [--ppmd-escape B] [--ppmd-no-end]
//                              RAR4: files through the PPMd coder (order 6, 16 MB, escape 2, each
//                              entry closed by the end-of-data command); with --solid the model
//                              carries over. Modifiers: lz / ppmd (this entry's coder), newmodel
//   --comment TEXT             "CMT" service block       --old-comment TEXT  RAR4 main-header comment
//   --sfx N                    N junk bytes before the signature
//   --no-end                   no end-of-archive block   --truncate N   cut the (last) file at N bytes
//   --self-next-volume         last volume claims a successor; that name links to itself
//   --forward-slash            RAR4: keep '/' as the separator
//   --seed N                   noise seed (salts, IVs, "encrypted" bytes)
//   --password-file FILE       encrypt every file with the first line of FILE ("-": standard
//                              input); "encrypted" and --encrypted-headers become real
//   --plain-checksums          RAR5: encrypted entries keep plain checksums, not MACs
//   --services N               N tiny "XX" service blocks after everything else
//   --generate N [--folders F] [--file-size B] [--no-dir-entries] [--names ENC]
//                              N files "dossier-é-07/fichier-ü-00042.txt" of B bytes,
//                              RAR4 names as ENC (auto|utf8|raw|compact)
//   --print-volumes            print the files written, one per line
// Numbers take 0x/0 prefixes. Exit status: 0 done, 1 write error, 2 bad command line.
// EXAMPLES
//   tamblo-rarwriter --rar4 t.rar dir:d file:d/a.txt=hello 'file+x:caf\xc3\xa9.txt=line\n'
//   tamblo-rarwriter --generate 1000000 --folders 100 --file-size 16 bench.rar
//   tamblo-rarwriter --volume-size 1M --part-digits 2 --print-volumes set.rar big:huge=5G
//   tamblo-rarwriter evil.rar file+rawname:../x=pwn file+mode=4755:suid=x file+pack=1T:cut=x
#include "CommandLine.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "EntryDefaults.h"
#include "PpmdCompressor.h"

namespace rarwriter {

const char* const kUsage =
    "usage: tamblo-rarwriter [OPTIONS] OUT.rar [ITEM...]\n"
    "ITEM = KIND[+MOD...]:NAME[=VALUE]\n"
    "  file:NAME=TEXT | file:NAME=@PATH | file:NAME   dir:NAME   big:NAME=SIZE (hole)\n"
    "  symlink:NAME=TARGET  winlink:  junction:  hardlink:  copy:  (RAR5 redirections)\n"
    "  service:NAME=TEXT (CMT, RR, QO...)   raw:HEX (bytes as they are)\n"
    "MOD: x (C escapes) host=unix|windows mode=OCTAL attr=N mtime=N\n"
    "     enc=auto|utf8|raw|compact rawname hash=crc|blake2|both|none encrypted solid nosolid dirlink\n"
    "     lz ppmd newmodel\n"
    "     unp=N pack=N hsize=N crc=HEX badcrc badhcrc badhash cont unknownsize\n"
    "OPTIONS: --rar4|--rar5 --host unix|windows --mtime N --blake2 --blake2-crc\n"
    "  --volume-size SIZE --old-naming --part-digits N\n"
    "  --solid --locked --encrypted-headers --recovery --quick-open --compress --method 20|29\n"
    "  --ppmd --ppmd-order N --ppmd-memory MB --ppmd-escape B --ppmd-no-end\n"
    "  --comment TEXT --old-comment TEXT --sfx N --no-end --truncate N --self-next-volume\n"
    "  --forward-slash --seed N --services N --print-volumes\n"
    "  --password-file FILE (- = stdin) --plain-checksums\n"
    "  --generate N [--folders F] [--file-size B] [--no-dir-entries] [--names auto|utf8|raw|compact]\n"
    "SIZE/N: decimal, 0x hex or 0 octal; SIZE also K, M, G, T (powers of 1024).\n"
    "Exit status: 0 done, 1 write error, 2 bad command line. Examples:\n"
    "  tamblo-rarwriter --rar4 t.rar dir:d file:d/a.txt=hello 'file+x:caf\\xc3\\xa9.txt=line\\n'\n"
    "  tamblo-rarwriter --generate 1000000 --folders 100 --file-size 16 bench.rar\n"
    "  tamblo-rarwriter --volume-size 1M --part-digits 2 --print-volumes set.rar big:huge=5G\n"
    "  tamblo-rarwriter evil.rar file+rawname:../x=pwn file+mode=4755:suid=x file+pack=1T:cut=x\n";

namespace {

bool ParseNumber(const std::string& text, uint64_t& value, int base = 0) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  value = std::strtoull(text.c_str(), &end, base);
  uint64_t scale = 1;
  if (*end != '\0' && end[1] == '\0') {
    static const std::map<char, uint64_t> kSuffixes{
        {'K', 1ull << 10}, {'M', 1ull << 20}, {'G', 1ull << 30}, {'T', 1ull << 40}};
    const auto it = kSuffixes.find(*end);
    if (it == kSuffixes.end()) return false;
    scale = it->second;
    ++end;
  }
  value *= scale;
  return errno == 0 && *end == '\0' && text[0] != '-';
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseHex(const std::string& hex, std::string& out) {
  if (hex.size() % 2) return false;
  out.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<char>(hi << 4 | lo));
  }
  return true;
}

bool Unescape(const std::string& in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\') {
      out.push_back(in[i]);
      continue;
    }
    if (++i == in.size()) return false;
    switch (in[i]) {
      case 'n': out.push_back('\n'); break;
      case 't': out.push_back('\t'); break;
      case 'r': out.push_back('\r'); break;
      case '0': out.push_back('\0'); break;
      case '\\': out.push_back('\\'); break;
      case 'x': {
        std::string byte;
        if (i + 2 >= in.size()) return false;
        if (!ParseHex(in.substr(i + 1, 2), byte)) return false;
        out += byte;
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

bool ParseHost(const std::string& text, Host& host) {
  if (text == "unix") return host = Host::Unix, true;
  if (text == "windows" || text == "win") return host = Host::Windows, true;
  return false;
}

bool ParseEncoding(const std::string& text, NameEncoding& encoding) {
  static const std::map<std::string, NameEncoding> kEncodings{{"auto", NameEncoding::Auto},
      {"utf8", NameEncoding::Utf8}, {"raw", NameEncoding::Raw}, {"compact", NameEncoding::Compact}};
  const auto it = kEncodings.find(text);
  if (it == kEncodings.end()) return false;
  encoding = it->second;
  return true;
}

class SpecParser {
 public:
  explicit SpecParser(std::string& error) : m_error(error) {}

  bool Parse(const std::string& itemText, Item& item) {
    m_escapes = false;
    m_permissions.reset();
    const size_t colon = itemText.find(':');
    if (colon == std::string::npos) return Fail("ITEM without ':': " + itemText);
    std::vector<std::string> head;
    size_t start = 0;
    const std::string kinds = itemText.substr(0, colon);
    for (size_t plus; (plus = kinds.find('+', start)) != std::string::npos; start = plus + 1)
      head.push_back(kinds.substr(start, plus - start));
    head.push_back(kinds.substr(start));
    const std::string& kind = head[0];
    const std::string rest = itemText.substr(colon + 1);

    if (kind == "raw") {
      item.kind = Item::Kind::Raw;
      return ParseHex(rest, item.raw) || Fail("raw: wants hex bytes: " + rest);
    }
    std::string name = rest, value;
    bool hasValue = false;
    if (kind != "dir") {
      const size_t eq = rest.find('=');
      if (eq != std::string::npos) name = rest.substr(0, eq), value = rest.substr(eq + 1), hasValue = true;
    }
    Entry& e = item.entry;
    for (size_t i = 1; i < head.size(); ++i)
      if (!Modifier(head[i], e)) return false;
    if (m_escapes) {
      std::string rawName = name, rawValue = value;
      if (!Unescape(rawName, name) || !Unescape(rawValue, value)) return Fail("bad escape in: " + itemText);
    }
    e.name = name;
    if (m_permissions) e.attributes = *m_permissions | (DefaultAttributes(EntryType::File, Host::Unix) & 0170000);

    if (kind == "file") {
      if (hasValue && !value.empty() && value[0] == '@')
        e.sourcePath = value.substr(1);  // streamed while writing
      else
        e.data = value;
      return true;
    }
    if (kind == "dir") {
      e.type = EntryType::Directory;
      if (m_permissions) e.attributes = *m_permissions | 0040000;
      return true;
    }
    if (kind == "big") {
      return (ParseNumber(value, e.zeroSize) && e.zeroSize > 0) || Fail("big: wants a size: " + itemText);
    }
    if (kind == "service") {
      item.kind = Item::Kind::Service;
      item.service = {name, value, e.forced};
      return true;
    }
    static const std::map<std::string, EntryType> kLinks{
        {"symlink", EntryType::UnixSymlink}, {"winlink", EntryType::WindowsSymlink},
        {"junction", EntryType::Junction},   {"hardlink", EntryType::HardLink},
        {"copy", EntryType::FileCopy}};
    const auto link = kLinks.find(kind);
    if (link == kLinks.end()) return Fail("unknown ITEM kind: " + kind);
    e.type = link->second;
    e.linkTarget = value;
    if (m_permissions) e.attributes = *m_permissions | (DefaultAttributes(e.type, Host::Unix) & 0170000);
    return true;
  }

 private:
  bool Fail(std::string message) {
    m_error = std::move(message);
    return false;
  }

  bool Number(const std::string& value, uint64_t& out, int base = 0) {
    return ParseNumber(value, out, base) || Fail("bad number: " + value);
  }

  bool Modifier(const std::string& mod, Entry& e) {
    const size_t eq = mod.find('=');
    const std::string key = mod.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : mod.substr(eq + 1);
    uint64_t n = 0;
    Forced& f = e.forced;
    if (key == "x") return m_escapes = true;
    if (key == "rawname") return e.rawName = true;
    if (key == "encrypted") return e.encrypted = true;
    if (key == "solid") return e.solid = true, true;
    if (key == "nosolid") return e.solid = false, true;
    if (key == "ppmd") return e.ppmd = true, true;
    if (key == "lz") return e.ppmd = false, true;
    if (key == "newmodel") return e.newModel = true;
    if (key == "dirlink") return e.linkToDirectory = true;
    if (key == "badcrc") return f.badDataCrc = true;
    if (key == "badhcrc") return f.badHeaderCrc = true;
    if (key == "badhash") return f.badHash = true;
    if (key == "unknownsize") return f.unknownSize = true;
    if (key == "cont") return f.continuesInNext = true;
    if (key == "host") {
      Host host;
      if (!ParseHost(value, host)) return Fail("bad host: " + value);
      return e.host = host, true;
    }
    if (key == "mode") {
      if (!Number(value, n, 8)) return false;
      // Without file-type bits, the entry's own type is kept (mode=4755 = setuid file).
      if (n & 0170000) return e.attributes = static_cast<uint32_t>(n), true;
      return m_permissions = static_cast<uint32_t>(n), true;
    }
    if (key == "attr") return Number(value, n) && (e.attributes = static_cast<uint32_t>(n), true);
    if (key == "mtime") return Number(value, n) && (e.mtime = static_cast<uint32_t>(n), true);
    if (key == "unp") return Number(value, n) && (f.unpackedSize = n, true);
    if (key == "pack") return Number(value, n) && (f.packedSize = n, true);
    if (key == "hsize") return Number(value, n) && (f.headerSize = n, true);
    if (key == "crc") return Number(value, n, 16) && (f.dataCrc = static_cast<uint32_t>(n), true);
    if (key == "enc") return ParseEncoding(value, e.nameEncoding) || Fail("bad enc: " + value);
    if (key == "hash") {
      static const std::map<std::string, HashKind> kHash{
          {"crc", HashKind::Crc32}, {"blake2", HashKind::Blake2sp}, {"both", HashKind::Both}, {"none", HashKind::None}};
      const auto it = kHash.find(value);
      if (it == kHash.end()) return Fail("bad hash: " + value);
      return e.hash = it->second, true;
    }
    return Fail("unknown modifier: " + mod);
  }

  std::string& m_error;
  bool m_escapes = false;
  std::optional<uint32_t> m_permissions;  // mode= without type bits
};

// Options taking no value: what each one sets.
bool FlagOption(const std::string& a, Job& job) {
  ArchiveOptions& o = job.options;
  static const std::map<std::string, bool ArchiveOptions::*> kFlags{
      {"--solid", &ArchiveOptions::solid},
      {"--compress", &ArchiveOptions::compress},
      {"--ppmd", &ArchiveOptions::ppmd},
      {"--locked", &ArchiveOptions::locked},
      {"--encrypted-headers", &ArchiveOptions::encryptedHeaders},
      {"--recovery", &ArchiveOptions::recoveryRecord},
      {"--quick-open", &ArchiveOptions::quickOpen},
      {"--self-next-volume", &ArchiveOptions::nextVolumeIsSelf}};
  if (const auto it = kFlags.find(a); it != kFlags.end()) return o.*(it->second) = true, true;
  if (a == "--rar4") return o.format = Format::Rar4, true;
  if (a == "--rar5") return o.format = Format::Rar5, true;
  if (a == "--blake2") return o.hash = HashKind::Blake2sp, true;
  if (a == "--blake2-crc") return o.hash = HashKind::Both, true;
  if (a == "--old-naming") return o.naming = VolumeNaming::Old, true;
  if (a == "--no-end") return o.endBlock = false, true;
  if (a == "--plain-checksums") return o.macChecksums = false, true;
  if (a == "--forward-slash") return o.rar4Separator = '/', true;
  if (a == "--ppmd-no-end") return o.ppmdEndCommand = false, true;
  if (a == "--print-volumes") return job.printVolumes = true;
  if (a == "--help") return job.help = true;
  if (a == "--no-dir-entries") {
    if (!job.tree) job.tree.emplace();
    return job.tree->directoryEntries = false, true;
  }
  return false;
}

// The first line of a file, or of standard input for "-".
bool ReadPasswordFile(const std::string& path, std::string& password) {
  std::FILE* file = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  char chunk[256];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) password.append(chunk, got);
  const bool ok = !std::ferror(file);
  if (file != stdin) std::fclose(file);
  password.resize(std::min(password.size(), password.find_first_of("\r\n")));
  return ok;
}

// Options taking a value.
bool ValueOption(const std::string& a, const std::string& v, Job& job, std::string& error) {
  ArchiveOptions& o = job.options;
  uint64_t n = 0;
  auto number = [&](uint64_t& out) {
    if (ParseNumber(v, out)) return true;
    error = "bad number for " + a + ": " + v;
    return false;
  };
  auto tree = [&]() -> TreeShape& {
    if (!job.tree) job.tree.emplace();
    return *job.tree;
  };
  if (a == "--host") return ParseHost(v, o.host) || (error = "bad host: " + v, false);
  if (a == "--comment") return o.comment = v, true;
  if (a == "--old-comment") return o.oldComment = v, true;
  if (a == "--mtime") return number(n) && (o.mtime = static_cast<uint32_t>(n), true);
  if (a == "--volume-size") return number(o.volumeSize);
  if (a == "--part-digits") return number(n) && (o.partDigits = static_cast<int>(n), true);
  if (a == "--sfx") return number(o.sfxSize);
  if (a == "--truncate") return number(n) && (o.truncateAt = n, true);
  if (a == "--seed") return number(o.seed);
  if (a == "--method") {
    if (v != "20" && v != "29") return error = "bad --method: " + v, false;
    o.format = Format::Rar4;
    o.compress = true;
    o.rar4Method = static_cast<unsigned>(std::stoul(v));
    return true;
  }
  if (a == "--password-file") {
    std::string password;
    if (!ReadPasswordFile(v, password)) return error = "cannot read " + v, false;
    o.password = std::move(password);
    o.encryptEveryFile = true;
    return true;
  }
  if (a == "--services") return number(job.serviceBlocks);
  if (a == "--ppmd-order") {
    if (!number(n)) return false;
    if (n > 64 || !PpmdCompressor::ValidOrder(static_cast<unsigned>(n))) return error = "bad PPMd order: " + v, false;
    return o.ppmdOrder = static_cast<unsigned>(n), true;
  }
  if (a == "--ppmd-memory") {
    if (!number(n)) return false;
    if (n < 1 || n > 256) return error = "bad PPMd memory (1..256 MB): " + v, false;
    return o.ppmdMemoryMb = static_cast<unsigned>(n), true;
  }
  if (a == "--ppmd-escape") {
    if (!number(n)) return false;
    if (n > 255) return error = "bad PPMd escape byte: " + v, false;
    return o.ppmdEscape = static_cast<int>(n), true;
  }
  if (a == "--generate") return number(tree().files);
  if (a == "--folders") return number(tree().folders);
  if (a == "--file-size") return number(tree().fileSize);
  if (a == "--names") return ParseEncoding(v, tree().nameEncoding) || (error = "bad --names: " + v, false);
  error = "unknown option: " + a;
  return false;
}

}  // namespace

std::optional<Job> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  Job job;
  std::vector<std::string> positional;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--") {  // everything after is positional, even "--x"
      positional.insert(positional.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    }
    if (a.compare(0, 2, "--") != 0) {
      positional.push_back(a);
      continue;
    }
    if (FlagOption(a, job)) {
      if (job.help) return job;
      continue;
    }
    if (i + 1 >= args.size()) {
      error = "missing value for " + a;
      return std::nullopt;
    }
    if (!ValueOption(a, args[++i], job, error)) return std::nullopt;
  }
  if (positional.empty()) {
    error = "no output archive given";
    return std::nullopt;
  }
  job.output = positional[0];
  SpecParser parser(error);
  for (size_t i = 1; i < positional.size(); ++i) {
    Item item;
    if (!parser.Parse(positional[i], item)) return std::nullopt;
    job.items.push_back(std::move(item));
  }
  return job;
}

}  // namespace rarwriter
