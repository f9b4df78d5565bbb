// The statements of the model: SELECT, INSERT, UPDATE, DELETE, CREATE, ALTER and DROP, and the
// column definitions of CREATE TABLE and ALTER TABLE ADD.
#include "model_parser.h"

namespace adodb::model {

// ---- statements ----
Node Parser::statement() {
  // The leading word picks the statement. accept() has already stepped past that word, so
  // select(), insert() and the others start at the token after their keyword. DELETE FROM and DROP
  // TABLE are short enough to be read here in place.
  if (accept("select")) return select();
  if (accept("insert")) return insert();
  if (accept("update")) return update();
  if (accept("delete")) {
    expect("from");
    Node node{Node::Delete};
    node.text = name();
    where(node);
    return node;
  }
  if (accept("create")) return create();
  if (accept("alter")) return alter();
  if (accept("drop")) {
    expect("table");
    Node node{Node::DropTable};
    node.text = name();
    return node;
  }
  // No known leading word: refuse() is noreturn, which is why the function has no final return.
  refuse(i_);
}

Node Parser::select() {
  Node node{Node::Select};
  // flag is true only for DISTINCT. The do/while reads one result before it looks for a comma, so
  // Results always holds at least one item.
  node.flag = accept("distinct");
  Node results{Node::Results};
  do results.kids.push_back(result());
  while (acceptSymbol(','));
  node.kids.push_back(std::move(results));
  // FROM is optional, so SELECT 1 is read too. The kids come in the order Results, From, Where,
  // GroupBy, OrderBy, Limit, and any of them after Results may be absent.
  if (accept("from")) node.kids.push_back(from());
  where(node);
  if (isWord("group") && wordAt(i_ + 1, "by")) {
    i_ += 2;
    Node group{Node::GroupBy};
    do group.kids.push_back(expr());
    while (acceptSymbol(','));
    node.kids.push_back(std::move(group));
  }
  if (isWord("order") && wordAt(i_ + 1, "by")) {
    i_ += 2;
    Node order{Node::OrderBy};
    do {
      Node item{Node::OrderItem};
      item.kids.push_back(expr());
      // flag is true only for DESC; ASC and no word both leave it false.
      if (!accept("asc")) item.flag = accept("desc");
      order.kids.push_back(std::move(item));
    } while (acceptSymbol(','));
    node.kids.push_back(std::move(order));
  }
  if (isWord("limit")) {
    // at keeps the LIMIT token so a refusal quotes the statement from the keyword. Only LIMIT n is
    // taken: both LIMIT n, m and LIMIT n OFFSET m are refused.
    const size_t at = i_++;
    if (!isNumber(i_)) refuse(at);
    Node limit{Node::Limit};
    limit.text = text(i_++);
    if (isSymbol(',') || isWord("offset")) refuse(at);
    node.kids.push_back(std::move(limit));
  }
  return node;
}

Node Parser::result() {
  if (acceptSymbol('*')) return Node{Node::Star};
  // name.* : name() consumes the name, and i_ += 2 then steps over the '.' and '*' checked here.
  if (isName(i_) && symbolAt(i_ + 1, '.') && symbolAt(i_ + 2, '*')) {
    Node star{Node::Star};
    star.text = name();
    i_ += 2;
    return star;
  }
  const size_t first = i_;
  Node node{Node::Result};
  node.kids.push_back(expr());
  // written is the result's source text, from the first token's start to the end of the last token
  // the expression consumed. For tokens a, +, b it is "a + b". It is taken before the alias is
  // read, so AS x is not part of it.
  node.written = sql_.mid(t_[first].begin, t_[i_ - 1].end - t_[first].begin);
  node.flag = optionalAlias(node.other);
  return node;
}

Node Parser::from() {
  Node node{Node::From};
  // i_ += 2 skips both '(' and SELECT, because select() starts after its keyword. A derived
  // table's alias is optional.
  if (isSymbol('(') && wordAt(i_ + 1, "select")) {
    i_ += 2;
    Node derived{Node::Derived};
    derived.kids.push_back(select());
    expectSymbol(')');
    optionalAlias(derived.other);
    node.kids.push_back(std::move(derived));
    if (isSymbol(',')) refuse(i_);  // a derived table stands alone
    return node;
  }
  do {
    // A parenthesised FROM item that is not a subselect is refused, as is a join written with
    // parentheses.
    if (isSymbol('(')) refuse(i_);
    Node table{Node::TableRef};
    table.text = name();
    optionalAlias(table.other);
    node.kids.push_back(std::move(table));
  } while (acceptSymbol(','));
  return node;
}

void Parser::where(Node& node) {
  if (!accept("where")) return;
  Node w{Node::Where};
  w.kids.push_back(expr());
  node.kids.push_back(std::move(w));
}

Node Parser::insert() {
  expect("into");
  Node node{Node::Insert};
  node.text = name();
  if (acceptSymbol('(')) {
    Node columns{Node::ColumnList};
    do {
      Node column{Node::Column};
      column.text = columnName();
      columns.kids.push_back(std::move(column));
    } while (acceptSymbol(','));
    expectSymbol(')');
    node.kids.push_back(std::move(columns));
  }
  if (accept("values")) {
    Node values{Node::Values};
    do {
      expectSymbol('(');
      Node row{Node::Row};
      do row.kids.push_back(expr());
      while (acceptSymbol(','));
      expectSymbol(')');
      values.kids.push_back(std::move(row));
    } while (acceptSymbol(','));
    node.kids.push_back(std::move(values));
  } else if (accept("select")) {
    node.kids.push_back(select());
  } else if (isWord("default") && wordAt(i_ + 1, "values")) {
    i_ += 2;
    node.kids.push_back(Node{Node::DefaultValues});
  } else {
    refuse(i_);
  }
  return node;
}

Node Parser::update() {
  Node node{Node::Update};
  node.text = name();
  expect("set");
  Node assignments{Node::Assignments};
  do {
    Node assign{Node::Assign};
    assign.text = columnName();
    expectSymbol('=');
    assign.kids.push_back(expr());
    assignments.kids.push_back(std::move(assign));
  } while (acceptSymbol(','));
  node.kids.push_back(std::move(assignments));
  // UPDATE ... FROM takes a single table with an optional alias; no comma list is read here.
  if (accept("from")) {
    Node from{Node::From};
    Node table{Node::TableRef};
    table.text = name();
    optionalAlias(table.other);
    from.kids.push_back(std::move(table));
    node.kids.push_back(std::move(from));
  }
  where(node);
  return node;
}

Node Parser::create() {
  // UNIQUE must be followed by INDEX. isWord only peeks, because createIndex() expects the word
  // itself; the flag set afterwards marks the index unique.
  if (accept("unique")) {
    if (!isWord("index")) refuse(i_);
    Node node = createIndex();
    node.flag = true;
    return node;
  }
  if (isWord("index")) return createIndex();
  if (accept("view")) {
    Node node{Node::CreateView};
    node.text = name();
    expect("as");
    expect("select");
    node.kids.push_back(select());
    return node;
  }
  expect("table");
  Node node{Node::CreateTable};
  node.text = name();
  expectSymbol('(');
  do node.kids.push_back(columnDefinition());
  while (acceptSymbol(','));
  expectSymbol(')');
  return node;
}

Node Parser::createIndex() {
  expect("index");
  Node node{Node::CreateIndex};
  node.text = name();
  expect("on");
  node.other = name();
  expectSymbol('(');
  do {
    Node column{Node::Column};
    column.text = columnName();
    node.kids.push_back(std::move(column));
  } while (acceptSymbol(','));
  expectSymbol(')');
  return node;
}

Node Parser::alter() {
  expect("table");
  const QString table = name();
  // The word COLUMN is optional after ADD and DROP. Without ADD or DROP, only RENAME TO is
  // accepted.
  if (accept("add")) {
    accept("column");
    Node node{Node::AlterAdd};
    node.text = table;
    node.kids.push_back(columnDefinition());
    return node;
  }
  if (accept("drop")) {
    accept("column");
    Node node{Node::AlterDrop};
    node.text = table;
    node.other = columnName();
    return node;
  }
  expect("rename");
  expect("to");
  Node node{Node::AlterRename};
  node.text = table;
  node.other = name();
  return node;
}

// A column's type as written: words, and a size in parentheses.
QString Parser::type() {
  const size_t first = i_;
  while (i_ < n_ && t_[i_].kind == Token::Word && !isNumber(i_) && !endsType(view(i_))) ++i_;
  // No type word: an empty type is returned and no size in parentheses is read.
  if (i_ == first) return QString();
  if (acceptSymbol('(')) {
    do {
      if (!isNumber(i_)) refuse(i_);
      ++i_;
    } while (acceptSymbol(','));
    expectSymbol(')');
  }
  // The type as written, from its first word to the closing ')' if there is one.
  return sql_.mid(t_[first].begin, t_[i_ - 1].end - t_[first].begin);
}

Node Parser::columnDefinition() {
  Node node{Node::ColumnDef};
  node.text = columnName();
  node.other = type();
  // Constraints may come in any order and may repeat. The loop leaves only through the return,
  // once no constraint word follows.
  for (;;) {
    if (accept("primary")) {
      expect("key");
      Node key{Node::PrimaryKey};
      key.flag = accept("autoincrement");
      node.kids.push_back(std::move(key));
    } else if (accept("not")) {
      expect("null");
      node.kids.push_back(Node{Node::NotNull});
    } else if (accept("unique")) {
      node.kids.push_back(Node{Node::Unique});
    } else if (accept("default")) {
      Node value{Node::Default};
      value.kids.push_back(literal());
      node.kids.push_back(std::move(value));
    } else if (isWord("collate")) {
      Node collate{Node::Collate};
      collate.text = collation();
      node.kids.push_back(std::move(collate));
    } else {
      return node;
    }
  }
}

Node Parser::literal() {
  // A DEFAULT value is a literal only. A '-' before a number gives a Negate node around the
  // number; the two need not be written together.
  if (isSymbol('-') && isNumber(i_ + 1)) {
    ++i_;
    Node negated{Node::Negate};
    negated.kids.push_back(number());
    return negated;
  }
  if (isNumber(i_)) return number();
  if (i_ < n_ && t_[i_].kind == Token::Text) return string();
  if (accept("null")) return Node{Node::Null};
  // Any other expression as a default is refused here.
  refuse(i_);
}

// COLLATE NOCASE or BINARY: the two collations of the model, in lower case.
QString Parser::collation() {
  // at is the COLLATE token, so a refusal quotes from it. The name is lower-cased, so NOCASE and
  // Binary are both accepted, and a quoted name is accepted as well.
  const size_t at = i_;
  expect("collate");
  const QString name = this->name().toLower();
  if (name != QLatin1String("nocase") && name != QLatin1String("binary")) refuse(at);
  return name;
}

}  // namespace adodb::model
