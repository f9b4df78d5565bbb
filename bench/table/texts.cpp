/*
 * Builds synthetic record text, one column value at a time, from fixed pools of names, places,
 * streets, companies, words and sentences. RowWriter::beginRow seeds the generator from the seed
 * and the record's id, so a record's values depend on those two numbers and not on the order in
 * which records are written. beginRow then picks the record's first name, surname and place, and
 * several column kinds reuse them, so e-mail, website, handle, city, country and phone agree
 * within one record. cell decides whether the value is null and otherwise calls text, which
 * appends the value for the column's kind.
 */
#include "texts.h"

#include <cstring>
#include <iterator>

namespace bench::texts {

namespace {

// Two hundred surnames, each drawn as often: any one of them is the surname of about one
// record in two hundred. None begins with another's letters but where said ("Martin").
const char* const kSurnames[] = {
    "Smith",       "Johnson",    "Williams",   "Brown",       "Jones",        "Garcia",
    "Miller",      "Davis",      "Rodriguez",  "Martinez",    "Hernandez",    "Lopez",
    "Gonzalez",    "Wilson",     "Anderson",   "Thomas",      "Taylor",       "Moore",
    "Jackson",     "Martin",     "Lee",        "Perez",       "Thompson",     "White",
    "Harris",      "Sanchez",    "Clark",      "Ramirez",     "Lewis",        "Robinson",
    "Walker",      "Young",      "Allen",      "King",        "Wright",       "Scott",
    "Torres",      "Nguyen",     "Hill",       "Flores",      "Green",        "Adams",
    "Nelson",      "Baker",      "Hall",       "Rivera",      "Campbell",     "Mitchell",
    "Carter",      "Roberts",    "Müller",     "Schmidt",     "Schneider",    "Fischer",
    "Weber",       "Meyer",      "Wagner",     "Becker",      "Schulz",       "Hoffmann",
    "Schäfer",     "Koch",       "Bauer",      "Richter",     "Klein",        "Wolf",
    "Schröder",    "Neumann",    "Schwarz",    "Zimmermann",  "Braun",        "Krüger",
    "Hofmann",     "Hartmann",   "Lange",      "Schmitt",     "Werner",       "Schmitz",
    "Krause",      "Meier",      "Dubois",     "Durand",      "Lefèvre",      "Moreau",
    "Laurent",     "Simon",      "Michel",     "Leroy",       "Roux",         "David",
    "Bertrand",    "Morel",      "Fournier",   "Girard",      "Bonnet",       "Dupont",
    "Lambert",     "Fontaine",   "Rousseau",   "Vincent",     "Rossi",        "Russo",
    "Ferrari",     "Esposito",   "Bianchi",    "Romano",      "Colombo",      "Ricci",
    "Marino",      "Greco",      "Bruno",      "Gallo",       "Conti",        "De Luca",
    "Mancini",     "Costa",      "Giordano",   "Rizzo",       "Lombardi",     "Moretti",
    "Nowak",       "Kowalski",   "Wiśniewski", "Wójcik",      "Kowalczyk",    "Kamiński",
    "Lewandowski", "Zieliński",  "Szymański",  "Woźniak",     "Jensen",       "Nielsen",
    "Hansen",      "Pedersen",   "Andersen",   "Christensen", "Larsen",       "Sørensen",
    "Rasmussen",   "Jørgensen",  "Korhonen",   "Virtanen",    "Mäkinen",      "Nieminen",
    "Mäkelä",      "Hämäläinen", "Laine",      "Heikkinen",   "Koskinen",     "Järvinen",
    "O'Brien",     "O'Connor",   "O'Sullivan", "O'Neill",     "D'Angelo",     "D'Souza",
    "McCarthy",    "Murphy",     "Kelly",      "Byrne",       "Silva",        "Santos",
    "Ferreira",    "Pereira",    "Oliveira",   "Gonçalves",   "Rodrigues",    "Fernandes",
    "Almeida",     "Sousa",      "Yılmaz",     "Kaya",        "Demir",        "Şahin",
    "Çelik",       "Öztürk",     "Aydın",      "Arslan",      "Doğan",        "Kılıç",
    "Novák",       "Svoboda",    "Dvořák",     "Černý",       "Procházka",    "Kučera",
    "Veselý",      "Horák",      "Němec",      "Pokorný",     "Papadopoulos", "Ivanova",
    "Petrov",      "Horvat",     "Kovačević",  "Nagy",        "Tóth",         "Szabó",
    "Popescu",     "Ionescu"};
// Each surname is picked with equal weight, so a search for one surname matches about 0.5 % of
// records. This is the rare search's share.
static_assert(std::size(kSurnames) == 200, "one surname in 200 makes the rare search");

// The index drawn from this pool in beginRow is shared by FirstName, Email, Website and Handle.
const char* const kFirstNames[] = {
    "James",      "Mary",       "John",      "Patricia",  "Robert",   "Jennifer", "Michael",
    "Linda",      "William",    "Elizabeth", "David",     "Barbara",  "Richard",  "Susan",
    "Joseph",     "Jessica",    "Thomas",    "Sarah",     "Charles",  "Karen",    "Jürgen",
    "Zoë",        "Łukasz",     "Søren",     "Françoise", "José",     "Ólafur",   "Chloé",
    "Björn",      "Małgorzata", "Jörg",      "Renée",     "Ángel",    "Núria",    "Siobhán",
    "Seán",       "Dagný",      "Åsa",       "Stéphane",  "Hélène",   "Mário",    "João",
    "Ayşe",       "Gülşen",     "Tomáš",     "Jiří",      "Zoltán",   "Ioana",    "Dimitrios",
    "Katarzyna",  "Anna",       "Emma",      "Olivia",    "Noah",     "Liam",     "Sophia",
    "Mia",        "Lucas",      "Mateo",     "Lea",       "Hannah",   "Leon",     "Finn",
    "Paul",       "Ben",        "Elias",     "Marie",     "Sofia",    "Giulia",   "Francesco",
    "Alessandro", "Chiara",     "Matteo",    "Lorenzo",   "Aoife",    "Ciarán",   "Niamh",
    "Eoin",       "Mikko",      "Aino",      "Eetu",      "Lauri",    "Ingrid",   "Nils",
    "Astrid",     "Magnus",     "Freya",     "Oskar",     "Wiktoria", "Piotr",    "Agnieszka",
    "Fatma",      "Mehmet",     "Emre",      "Elif",      "Pedro",    "Inês",     "Beatriz",
    "Luís",       "Ana"};

// City, country and dialling code are stored together so that one index (city_) keeps City,
// Country and Phone consistent with each other.
struct Place {
  const char* city;
  const char* country;
  const char* dialling;
};
const Place kPlaces[] = {
    {"London", "United Kingdom", "+44"}, {"Manchester", "United Kingdom", "+44"},
    {"Dublin", "Ireland", "+353"},       {"Cork", "Ireland", "+353"},
    {"Berlin", "Deutschland", "+49"},    {"München", "Deutschland", "+49"},
    {"Köln", "Deutschland", "+49"},      {"Düsseldorf", "Deutschland", "+49"},
    {"Zürich", "Schweiz", "+41"},        {"Genève", "Schweiz", "+41"},
    {"Wien", "Österreich", "+43"},       {"Salzburg", "Österreich", "+43"},
    {"Paris", "France", "+33"},          {"Lyon", "France", "+33"},
    {"Besançon", "France", "+33"},       {"Nîmes", "France", "+33"},
    {"Orléans", "France", "+33"},        {"Bruxelles", "Belgique", "+32"},
    {"Liège", "Belgique", "+32"},        {"Amsterdam", "Nederland", "+31"},
    {"Rotterdam", "Nederland", "+31"},   {"'s-Hertogenbosch", "Nederland", "+31"},
    {"Kraków", "Polska", "+48"},         {"Łódź", "Polska", "+48"},
    {"Gdańsk", "Polska", "+48"},         {"Poznań", "Polska", "+48"},
    {"Warszawa", "Polska", "+48"},       {"Praha", "Česko", "+420"},
    {"Brno", "Česko", "+420"},           {"Plzeň", "Česko", "+420"},
    {"Budapest", "Magyarország", "+36"}, {"Pécs", "Magyarország", "+36"},
    {"Malmö", "Sverige", "+46"},         {"Göteborg", "Sverige", "+46"},
    {"Stockholm", "Sverige", "+46"},     {"Oslo", "Norge", "+47"},
    {"Tromsø", "Norge", "+47"},          {"København", "Danmark", "+45"},
    {"Århus", "Danmark", "+45"},         {"Helsinki", "Suomi", "+358"},
    {"Jyväskylä", "Suomi", "+358"},      {"Reykjavík", "Ísland", "+354"},
    {"Madrid", "España", "+34"},         {"Sevilla", "España", "+34"},
    {"Málaga", "España", "+34"},         {"A Coruña", "España", "+34"},
    {"Barcelona", "España", "+34"},      {"Lisboa", "Portugal", "+351"},
    {"Porto", "Portugal", "+351"},       {"Roma", "Italia", "+39"},
    {"Milano", "Italia", "+39"},         {"Napoli", "Italia", "+39"},
    {"Torino", "Italia", "+39"},         {"İstanbul", "Türkiye", "+90"},
    {"Ankara", "Türkiye", "+90"},        {"Athína", "Elláda", "+30"},
    {"București", "România", "+40"},     {"Ljubljana", "Slovenija", "+386"},
    {"Zagreb", "Hrvatska", "+385"},      {"Edinburgh", "United Kingdom", "+44"}};

// Several entries carry apostrophes and letters outside ASCII.
const char* const kStreets[] = {"High Street",
                                "Church Road",
                                "Station Road",
                                "King's Road",
                                "Queen's Gate",
                                "O'Connell Street",
                                "Hauptstraße",
                                "Bahnhofstraße",
                                "Schillerstraße",
                                "Gartenweg",
                                "Rue de la Paix",
                                "Rue du Faubourg Saint-Honoré",
                                "Avenue des Champs-Élysées",
                                "Boulevard Haussmann",
                                "Via Roma",
                                "Via Garibaldi",
                                "Calle Mayor",
                                "Calle de Alcalá",
                                "Avenida da Liberdade",
                                "Rua Augusta",
                                "ulica Długa",
                                "ulica Piotrkowska",
                                "Karl Johans gate",
                                "Drottninggatan",
                                "Strøget",
                                "Mannerheimintie",
                                "Aleksanterinkatu",
                                "Váci utca",
                                "Andrássy út",
                                "Václavské náměstí",
                                "Nerudova",
                                "İstiklal Caddesi",
                                "Laugavegur",
                                "Mariahilfer Straße",
                                "Bahnhofquai",
                                "Damrak",
                                "Kalverstraat",
                                "Grafton Street",
                                "Princes Street",
                                "Abbey Road"};

// A Company value is one name followed by one form from the next pool. Each form begins with its
// own space, so no separator is added between them.
const char* const kCompanies[] = {"Nordlicht", "Acme",      "Brightwater", "Kesselring",
                                  "Vanguard",  "Høgskolen", "Étoile",      "Blauwe Reiger",
                                  "Sólás",     "Polaris",   "Żuraw",       "Fjällräven",
                                  "Riverside", "Łąka",      "Three Oaks",  "Café Central",
                                  "Hanse",     "Mistral",   "Zefiro",      "Atlas"};
const char* const kCompanyForms[] = {" Ltd",  " GmbH",   " S.A.",  " AB",         " Oy",
                                     " B.V.", " S.r.l.", " & Co.", " sp. z o.o.", " plc"};

const char* const kJobTitles[] = {"Accountant",
                                  "Teacher",
                                  "Nurse",
                                  "Software developer",
                                  "Electrician",
                                  "Architect",
                                  "Sales manager",
                                  "Chef",
                                  "Librarian",
                                  "Physiotherapist",
                                  "Civil engineer",
                                  "Pharmacist",
                                  "Graphic designer",
                                  "Carpenter",
                                  "Translator",
                                  "Dentist",
                                  "Social worker",
                                  "Pilot",
                                  "Journalist",
                                  "Retired",
                                  "Student",
                                  "Farmer",
                                  "Lawyer",
                                  "Baker",
                                  "Gardener",
                                  "Head of department",
                                  "Project manager",
                                  "Bus driver",
                                  "Research assistant",
                                  "Musician"};

const char* const kDepartments[] = {"Finance",    "Human resources",  "Sales",      "Marketing",
                                    "Research",   "Production",       "Logistics",  "IT",
                                    "Legal",      "Customer service", "Purchasing", "Quality",
                                    "Facilities", "Administration",   "Management"};

// Words values join one or more of these with ", ".
const char* const kWords[] = {
    "cycling",   "chess",      "photography", "choir singing", "gardening", "hiking",  "woodwork",
    "first aid", "cooking",    "languages",   "bookkeeping",   "driving",   "pottery", "sailing",
    "carpentry", "web design", "fundraising", "écriture",      "Töpfern",   "tango"};

const char* const kDomains[] = {"example.com",  "example.org", "mail.example",
                                "post.example", "example.net", "web.example"};

// Both Note and Remark draw from here, one sentence per draw.
const char* const kSentences[] = {
    "Renewed the membership at the spring meeting.",
    "Asked for the newsletter to be sent by post instead of e-mail.",
    "Prefers to be called in the evening, after six o'clock.",
    "Moved from the city centre last year; the old address is kept for the records.",
    "Paid the fee for two years in advance.",
    "Volunteered at the summer fête and helped with the tombola.",
    "Doesn't want photos published on the website.",
    "Member's partner is also a member (see the partner's record).",
    "Was on the committee from 2015 to 2019 and kept the minutes.",
    "Has a key to the clubhouse; returned the old one in March.",
    "Reminder sent twice; the second letter came back unopened.",
    "Speaks German, French and a little Italian.",
    "Wants to help with the translation of the yearly report.",
    "Allergic to nuts: keep in mind when planning the Christmas dinner.",
    "Brought three new members along to the open day.",
    "Address checked by phone on the last visit.",
    "Would like a receipt for the tax office each January.",
    "Café owner; offered the room above the café for meetings.",
    "Moved to Zürich for work, still keeps in touch by e-mail.",
    "Gave a talk on the history of the town's old mill.",
    "Wheelchair user: meetings must be on the ground floor.",
    "Won the photo competition with a picture of the frozen lake.",
    "Can't attend on Tuesdays because of choir practice.",
    "Asked whether the family membership covers grandchildren too.",
    "Bank details changed in autumn; the new mandate is on file.",
    "Organises the walks in the hills every second Sunday.",
    "Lent us the projector for the annual general meeting.",
    "Took over the treasurer's duties while Hélène was away.",
    "Sent a long letter with ideas for the anniversary celebrations.",
    "Membership card lost; a new one was printed and posted.",
    "Didn't renew last year but came back in February.",
    "Helps the younger members with their applications.",
    "Prefers Polish for letters: \"proszę pisać po polsku\".",
    "Drives the minibus on excursions and holds the right licence.",
    "Grew up in Tromsø and still talks about the northern lights.",
    "Gave the library fifty books from her late husband's collection.",
    "Is the contact for the twinning town in Besançon.",
    "Asked that the middle name be left out of all lists.",
    "Pays cash at the desk; please hand out a receipt each time.",
    "Works night shifts, so write rather than call."};

// The letters of a name an e-mail address can hold: lower case, no accents.
std::string mailName(const char* name) {
  // Each entry maps one two-byte UTF-8 letter to ASCII, with "ß" becoming "ss". A letter with no
  // entry adds nothing to the result.
  static const char* const kFolds[][2] = {
      {"ä", "a"}, {"á", "a"},  {"à", "a"}, {"å", "a"}, {"ã", "a"}, {"Å", "a"}, {"Á", "a"},
      {"č", "c"}, {"ç", "c"},  {"Č", "c"}, {"Ç", "c"}, {"ď", "d"}, {"é", "e"}, {"è", "e"},
      {"ě", "e"}, {"ë", "e"},  {"ğ", "g"}, {"í", "i"}, {"î", "i"}, {"ı", "i"}, {"İ", "i"},
      {"ł", "l"}, {"Ł", "l"},  {"ń", "n"}, {"ñ", "n"}, {"ó", "o"}, {"ö", "o"}, {"ø", "o"},
      {"Ó", "o"}, {"Ö", "o"},  {"ř", "r"}, {"ś", "s"}, {"š", "s"}, {"ş", "s"}, {"Ş", "s"},
      {"ș", "s"}, {"ß", "ss"}, {"ú", "u"}, {"ü", "u"}, {"ý", "y"}, {"ź", "z"}, {"ż", "z"},
      {"ž", "z"}, {"Ż", "z"},  {"Ž", "z"}, {"Ś", "s"}};
  // Spaces, apostrophes and any other ASCII character that is not a letter are dropped, so
  // "O'Brien" becomes "obrien" and "De Luca" becomes "deluca".
  std::string out;
  for (const char* p = name; *p;) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x80) {
      // Setting bit 0x20 lowercases an ASCII capital ('M' 0x4D becomes 'm' 0x6D) and leaves a
      // lowercase letter unchanged.
      if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) out += char(c | 0x20);
      ++p;
      continue;
    }
    // The lead byte gives the sequence length: 0xF0 and above means 4 bytes, 0xE0 and above means
    // 3, anything else 2. The pointer then skips the whole sequence.
    int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    // strncmp over length bytes stops at the key's end, so only a key of the same length can
    // match. For example, "Müller" becomes "muller" and "Ólafur" becomes "olafur".
    for (const auto& fold : kFolds)
      if (std::strncmp(p, fold[0], std::size_t(length)) == 0) out += fold[1];
    p += length;
  }
  return out;
}

// The folded names are index-aligned with kFirstNames and kSurnames, so first_ and last_ select
// the matching entry in both.
struct MailNames {
  std::vector<std::string> first, last;
  MailNames() {
    for (const char* n : kFirstNames) first.push_back(mailName(n));
    for (const char* n : kSurnames) last.push_back(mailName(n));
  }
};
// Built once when the program starts, from the constant pools defined above it in this file, so
// each value later reuses the folding instead of repeating it.
const MailNames kMail;

// Narrows a pool's size to the 32-bit bound that below takes.
template <typename Pool>
std::uint32_t sizeOf(const Pool& pool) {
  return std::uint32_t(std::size(pool));
}

// Writes value in decimal, padded on the left with zeros to width. A wider number is never cut.
// For example, (42, 5) gives "00042" and (123456, 4) gives "123456".
void appendNumber(std::string& out, long value, int width = 0) {
  char digits[24];
  int n = 0;
  do {
    // Digits are collected from least significant to most and then written out in reverse. The
    // do-while makes a value of 0 print "0".
    digits[n++] = char('0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (int i = n; i < width; ++i) out += '0';
  while (n > 0) out += digits[--n];
}

}  // namespace

// Each call advances state_ by a fixed step and scrambles the result, so the same state always
// produces the same sequence of numbers.
std::uint64_t RowWriter::next() {
  // splitmix64: fast, and every record's sequence starts from its own number.
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

void RowWriter::beginRow(long id) {
  id_ = id;
  // The state comes only from seed_ and the id, so writing record 42 again gives the same values
  // whatever was written before it.
  state_ = seed_ * 0x100000001b3ULL ^ std::uint64_t(id) * 0x9e3779b97f4a7c15ULL;
  // These three draws come first and in this order, before any cell's own draws. Reordering them
  // changes every value of every record.
  first_ = int(below(sizeOf(kFirstNames)));
  last_ = int(below(sizeOf(kSurnames)));
  city_ = int(below(sizeOf(kPlaces)));
}

bool RowWriter::cell(const Column& column, std::string& out) {
  // A column with nullPercent 0 never calls chance. A null returns false and leaves out untouched.
  if (column.nullPercent > 0 && chance(column.nullPercent)) return false;
  text(column.kind, column, out);
  return true;
}

void RowWriter::sentences(std::string& out, int count) {
  for (int i = 0; i < count; ++i) {
    // Sentences are joined by a space, except that a CRLF comes before every fifth one. For
    // example, seven sentences give s0 s1 s2 s3 s4, CRLF, s5 s6.
    if (i > 0) out += (i % 5 == 0) ? "\r\n" : " ";
    out += kSentences[below(sizeOf(kSentences))];
  }
}

// Appends to out and does not clear it first.
void RowWriter::text(Kind kind, const Column& column, std::string& out) {
  switch (kind) {
    case Kind::Surname:
      // Uses the surname index fixed in beginRow, so Surname matches the same record's e-mail and
      // website.
      out += kSurnames[last_];
      break;
    case Kind::FirstName:
      out += kFirstNames[first_];
      break;
    // Draws a fresh first name and surname, independent of the record's own.
    case Kind::FullName:
      out += kFirstNames[below(sizeOf(kFirstNames))];
      out += ' ';
      out += kSurnames[below(sizeOf(kSurnames))];
      break;
    case Kind::Doctor:
      out += "Dr ";
      out += kSurnames[below(sizeOf(kSurnames))];
      break;
    case Kind::MemberNo:
      out += 'M';
      // Id 42 gives "M0000042".
      appendNumber(out, id_, 7);
      break;
    case Kind::Street:
      out += kStreets[below(sizeOf(kStreets))];
      break;
    case Kind::HouseNo:
      appendNumber(out, 1 + below(250));
      // A draw of 2 appends 'c', so for example "17c".
      if (chance(10)) out += char('a' + below(4));
      break;
    case Kind::Postcode:
      // A draw of 0 gives "01000", because of the padding to five digits.
      appendNumber(out, 1000 + below(98000), 5);
      break;
    case Kind::City:
      out += kPlaces[city_].city;
      break;
    case Kind::Country:
      out += kPlaces[city_].country;
      break;
    case Kind::Phone:
      // For example "+49 37 0042 9810": the dialling code comes from the record's place, followed
      // by a two-digit part and two zero-padded four-digit groups.
      out += kPlaces[city_].dialling;
      out += ' ';
      appendNumber(out, 10 + below(90));
      out += ' ';
      appendNumber(out, below(10000), 4);
      out += ' ';
      appendNumber(out, below(10000), 4);
      break;
    case Kind::Email:
      out += kMail.first[first_];
      out += '.';
      out += kMail.last[last_];
      if (chance(30)) appendNumber(out, below(100));
      out += '@';
      out += kDomains[below(sizeOf(kDomains))];
      break;
    case Kind::Date:
      // The year is 1940 plus a draw. Month and day are padded to two digits, and day draws are
      // bounded by 28 so that every month-day pair exists.
      appendNumber(out, 1940 + below(84));
      out += '-';
      appendNumber(out, 1 + below(12), 2);
      out += '-';
      appendNumber(out, 1 + below(28), 2);
      break;
    case Kind::Choice:
      // A column with no choices still counts as written, but its value is empty.
      if (!column.choices.empty())
        out += column.choices[below(std::uint32_t(column.choices.size()))];
      break;
    case Kind::Check:
      out += chance(50) ? '1' : '0';
      break;
    case Kind::Company:
      out += kCompanies[below(sizeOf(kCompanies))];
      out += kCompanyForms[below(sizeOf(kCompanyForms))];
      break;
    case Kind::JobTitle:
      out += kJobTitles[below(sizeOf(kJobTitles))];
      break;
    case Kind::Department:
      out += kDepartments[below(sizeOf(kDepartments))];
      break;
    case Kind::Money:
      // Draws of 5 and 7 give "15.07".
      appendNumber(out, 10 + below(490));
      out += '.';
      appendNumber(out, below(100), 2);
      break;
    case Kind::Iban:
      // For example "DE07 0012 3456 7890 0001 42": two digits, four groups of four digits, then
      // two more digits.
      out += "DE";
      appendNumber(out, below(100), 2);
      for (int i = 0; i < 4; ++i) {
        out += ' ';
        appendNumber(out, below(10000), 4);
      }
      out += ' ';
      appendNumber(out, below(100), 2);
      break;
    case Kind::Website:
      out += "https://www.";
      out += kMail.last[last_];
      out += '-';
      out += kMail.first[first_];
      out += ".example/";
      break;
    case Kind::Note:
      // Mostly a line or three; one note in thirty runs to a page (one to four thousand bytes).
      sentences(out, chance(3) ? 20 + int(below(50)) : 1 + int(below(3)));
      break;
    case Kind::Remark:
      sentences(out, 1);
      break;
    case Kind::FileRef:
      // Uses the same seven digits as the member number, for example "R-0000042".
      out += "R-";
      appendNumber(out, id_, 7);
      break;
    case Kind::Number:
      appendNumber(out, below(12));
      break;
    case Kind::Words:
      // The word count is drawn once, before the loop, and each word is then drawn separately, so
      // repeats can occur.
      for (int i = 0, n = 1 + int(below(4)); i < n; ++i) {
        if (i > 0) out += ", ";
        out += kWords[below(sizeOf(kWords))];
      }
      break;
    case Kind::Handle:
      // For example "@jurgen123".
      out += '@';
      out += kMail.first[first_];
      appendNumber(out, below(1000));
      break;
    case Kind::Photo:
      // For example "photos/m0000042.jpg" for id 42.
      out += "photos/m";
      appendNumber(out, id_, 7);
      out += ".jpg";
      break;
    case Kind::Licence:
      // Two capital letters followed by six zero-padded digits.
      out += char('A' + below(26));
      out += char('A' + below(26));
      appendNumber(out, below(1000000), 6);
      break;
    case Kind::Plate:
      // For example "AB-007-CD".
      out += char('A' + below(26));
      out += char('A' + below(26));
      out += '-';
      appendNumber(out, below(1000), 3);
      out += '-';
      out += char('A' + below(26));
      out += char('A' + below(26));
      break;
  }
}

}  // namespace bench::texts
