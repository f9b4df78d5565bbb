// Texts that look like a members' register: drawn from small pools of names, places and
// sentences by a generator seeded per record, so a record's texts depend only on the seed and
// its number. Written as UTF-8 straight into a buffer: a million records of 52 fields take a
// few seconds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench::texts {

enum class Kind {
  Surname,
  FirstName,
  FullName,
  Doctor,
  MemberNo,
  Street,
  HouseNo,
  Postcode,
  City,
  Country,
  Phone,
  Email,
  Date,
  Choice,
  Check,
  Company,
  JobTitle,
  Department,
  Money,
  Iban,
  Website,
  Note,
  Remark,
  FileRef,
  Number,
  Words,
  Handle,
  Photo,
  Licence,
  Plate
};

// How one column's texts are made: what kind, how often Null (in percent), and for a choice
// the items to choose from.
struct Column {
  Kind kind;
  int nullPercent = 0;
  std::vector<std::string> choices;
};

class RowWriter {
 public:
  explicit RowWriter(std::uint64_t seed) : seed_(seed) {}
  // Starts the record with that number: the draws that follow are the record's own.
  void beginRow(long id);
  // Appends the column's text for the current record to out; false for Null (nothing appended).
  bool cell(const Column& column, std::string& out);

 private:
  std::uint64_t next();
  std::uint32_t below(std::uint32_t n) { return std::uint32_t((next() & 0xffffffffu) * n >> 32); }
  bool chance(int percent) { return below(100) < std::uint32_t(percent); }
  void sentences(std::string& out, int count);
  void text(Kind kind, const Column& column, std::string& out);

  std::uint64_t seed_;
  std::uint64_t state_ = 0;
  long id_ = 0;
  // What earlier columns of the record drew, so that an e-mail address goes with the name and
  // a country with the city.
  int first_ = 0, last_ = 0, city_ = 0;
};

}  // namespace bench::texts
