// The token chain types: printed form, equality that stops at the first
// difference, negation, error tokens; and dropping a long chain.
#include <Data/Orvane/Decoding/Internal.hpp>
#include <Data/Orvane/Decoding/Tokens.hpp>
#include <Data/Orvane/Internal/Text.hpp>
#include <Data/Orvane/Internal/Word8.hpp>

#include <gtest/gtest.h>

#include <string>

using namespace orvane::tokens;
using orvane::internal::negateNumber;
using platform::Decimal;
using platform::Integer;
using platform::Lazy;

namespace {

using T = Tokens<std::string, std::string>;
using A = TkArray<std::string, std::string>;
using R = TkRecord<std::string, std::string>;
using C = Cont<std::string, std::string>;

// A continuation or payload that fails the test when it is read.
template <class X>
Lazy<X> poisoned() {
  // The throw happens when the value is forced, not when it is made, so a test that wraps one of
  // these passes only if nothing reads it. The lambda needs its explicit return type because it
  // has no return statement.
  return Lazy<X>([]() -> X { throw std::runtime_error("read"); });
}

TEST(TokenNumber, FormsEqualityAndNegation) {
  EXPECT_EQ(NumInteger(Integer(1)), NumInteger(Integer(1)));
  // Both sides are worth 1, as 10 times ten to the power -1, yet they differ because the form is
  // part of equality. The next line does the same with one identical decimal under two forms.
  EXPECT_FALSE(NumInteger(Integer(1)) == NumDecimal(Decimal(Integer(10), -1)));
  EXPECT_FALSE(NumDecimal(Decimal(Integer(15), -1)) == NumScientific(Decimal(Integer(15), -1)));
  // The form and the exponent are kept; zero stays zero.
  EXPECT_EQ(negateNumber(NumInteger(Integer(0))), NumInteger(Integer(0)));
  EXPECT_EQ(negateNumber(NumInteger(Integer(7))), NumInteger(Integer(-7)));
  EXPECT_EQ(negateNumber(NumDecimal(Decimal(Integer(0), -1))), NumDecimal(Decimal(Integer(0), -1)));
  EXPECT_EQ(negateNumber(NumDecimal(Decimal(Integer(5), -1))), NumDecimal(Decimal(Integer(-5), -1)));
  // Only the coefficient changes sign: 15 with exponent 2 becomes -15 with exponent 2.
  const orvane::tokens::Number sci = negateNumber(NumScientific(Decimal(Integer(15), 2)));
  EXPECT_EQ(sci, NumScientific(Decimal(Integer(-15), 2)));
  EXPECT_EQ(sci.toDecimal().base10Exponent(), 2);
  for (const orvane::tokens::Number& n :
       {NumInteger(Integer(-3)), NumDecimal(Decimal(Integer(150), -2)), NumScientific(Decimal(Integer(15), 2))})
    EXPECT_EQ(negateNumber(negateNumber(n)), n);
}

TEST(TokenShow, PrecedenceAndFields) {
  EXPECT_EQ(platform::show(Lit::LitNull), "LitNull");
  std::string out;
  // Precedence 11 is that of a constructor argument, where a value with fields gets parentheses. A
  // literal has no fields and stays bare, unlike the TkErr below.
  platform::showsPrec(11, Lit::LitTrue, out);
  EXPECT_EQ(out, "LitTrue");
  EXPECT_EQ(platform::show(TkNumber<std::string, std::string>(NumInteger(Integer(-5)), C(std::string("c")))),
            "TkNumber (NumInteger (-5)) \"c\"");
  EXPECT_EQ(platform::show(NumDecimal(Decimal(Integer(15), -1))), "NumDecimal 1.5");
  // showsPrec appends to the string, so the earlier "LitTrue" has to be cleared first.
  out.clear();
  platform::showsPrec(11, TkErr<std::string, std::string>(std::string("e")), out);
  EXPECT_EQ(out, "(TkErr \"e\")");
  // {"a\"": [null]} then rest R
  T doc = TkRecordOpen(TkPair(orvane::Key("a\""), TkArrayOpen(TkItem(TkLit(Lit::LitNull, C(TkArrayEnd(C(TkRecordEnd(C(std::string("R")))))))))));
  // The quote inside the key is escaped in the output, and each nested constructor with fields
  // gets its own parentheses.
  EXPECT_EQ(platform::show(doc),
            "TkRecordOpen (TkPair \"a\\\"\" (TkArrayOpen (TkItem (TkLit LitNull (TkArrayEnd (TkRecordEnd \"R\"))))))");
  EXPECT_EQ(platform::show(std::vector<Lit>{Lit::LitNull, Lit::LitFalse}), "[LitNull,LitFalse]");
}

TEST(TokenEq, StopsAtFirstDifference) {
  // Different keys: the value chains (poisoned) are never read.
  R a = TkPair(orvane::Key("a"), poisoned<T>());
  R b = TkPair(orvane::Key("b"), poisoned<T>());
  // If equality read the values before settling on the keys, the poisoned chains would throw and
  // the test would fail.
  EXPECT_FALSE(a == b);
  // Different constructors: no field read.
  T err = TkErr<std::string, std::string>(poisoned<std::string>());
  T lit = TkLit<std::string, std::string>(Lit::LitNull, poisoned<C>());
  EXPECT_FALSE(err == lit);
  // The text is the same each time and only the continuation varies, so the unequal pair below
  // shows that comparison goes on past the token into what follows it.
  auto text = [](const char* k) { return TkText<std::string, std::string>(platform::Text("x"), C(std::string(k))); };
  EXPECT_TRUE(text("k") == text("k"));
  EXPECT_FALSE(text("k") == text("j"));
}

TEST(TokenSupport, ErrorsAsciiAndBytes) {
  R e = TkRecordErr<std::string, std::string>(poisoned<std::string>());  // not read by wrapping
  EXPECT_EQ(e.kind(), R::Kind::TkRecordErr);
  const A a = TkArrayErr<std::string, std::string>(std::string("m"));
  EXPECT_EQ(a.error(), "m");
  EXPECT_TRUE(orvane::internal::unsafeDecodeASCII({}).empty());
  std::vector<std::uint8_t> buf{'a', 'b', 'c'};
  platform::Text t = orvane::internal::unsafeDecodeASCII(buf);
  // Overwriting the buffer after decoding must not change the text, which shows that the text
  // holds its own copy of the bytes.
  buf[0] = 'z';
  EXPECT_EQ(t, platform::Text("abc"));
  // Vertical tab and form feed count as space for the C function isspace, but JSON allows only
  // space, tab, line feed and carriage return.
  EXPECT_FALSE(orvane::internal::isJsonSpace(0x0B));
  EXPECT_FALSE(orvane::internal::isJsonSpace(0x0C));
}

}  // namespace

namespace {

using orvane::Key;
using platform::Bytes;

// {"k": [1, <error e>]} and ["x"] followed by the rest "R".
T withError() {
  // A chain has one leaf: either an error payload, as here, or the rest at the top, as in
  // complete(). The tests below use the pair to show which of the two a function touches.
  return TkRecordOpen(TkPair(Key("k"), TkArrayOpen(TkItem(TkNumber(NumInteger(Integer(1)), C(TkArrayErr<std::string, std::string>(std::string("e"))))))));
}
T complete() { return TkArrayOpen(TkItem(TkText(platform::Text("x"), C(TkArrayEnd(C(std::string("R"))))))); }

TEST(TokenWalks, MapsRebuildTheChainAndTouchOnlyTheLeaf) {
  // Counts how often the map over the rest runs, so the checks below can tell an untouched leaf
  // from one that was mapped.
  int ends = 0;
  auto f = [&](const std::string& k) { ++ends; return k + "!"; };
  auto g = [](const std::string& e) { return e.size(); };
  auto m = mapSecond(g, withError());
  // The payload "e" becomes its length, 1, while keys, numbers and structure are rebuilt
  // unchanged.
  EXPECT_EQ(platform::show(m), "TkRecordOpen (TkPair \"k\" (TkArrayOpen (TkItem (TkNumber (NumInteger 1) (TkArrayErr 1)))))");
  auto mf = mapFirst(f, withError());
  EXPECT_EQ(mf.record().value().array().item().rest().array().error(), "e");
  // Still zero after the chain was read down to its error, because a chain that ends in an error
  // has no rest to map.
  EXPECT_EQ(ends, 0);
  // Only the outermost end's continuation reaches f.
  auto c = mapFirst(f, complete());
  EXPECT_EQ(platform::show(c), "TkArrayOpen (TkItem (TkText \"x\" (TkArrayEnd \"R!\")))");
  EXPECT_EQ(ends, 1);
  EXPECT_EQ(platform::show(replace(7, withError())), platform::show(mapSecond([](const std::string&) { return 7; }, withError())));
  // A failing payload map surfaces only when the payload is read.
  auto bad = mapSecond([](const std::string&) -> std::string { throw std::runtime_error("g"); }, withError());
  // Walking to the error token and asking its kind must not run the failing map; the throw comes
  // from error() on the last line.
  auto errTok = bad.record().value().array().item().rest().array();
  EXPECT_EQ(errTok.kind(), A::Kind::TkArrayErr);
  EXPECT_THROW(errTok.error(), std::runtime_error);
}

TEST(TokenWalks, FoldsReachTheOneLeaf) {
  const T lit = TkLit<std::string, std::string>(Lit::LitNull, C(std::string("c")));
  // Only an error payload counts as an element. A chain that ends normally is therefore empty,
  // even though it holds a literal and a rest.
  EXPECT_TRUE(null(lit));
  EXPECT_EQ(length(lit), 0);
  EXPECT_TRUE(toList(lit).empty());
  EXPECT_EQ(foldMapBoth([](const std::string& k) { return "k" + k; }, [](const std::string& e) { return "e" + e; }, lit), "kc");
  EXPECT_EQ(foldBoth(withError()), "e");
  // The leaf is the rest "R", so the first function runs and gives 10 + 1 = 11. In the left fold
  // below the leaf is the error "e", giving 1 + 1 = 2.
  EXPECT_EQ(bifoldr([](const std::string& k, int z) { return z + static_cast<int>(k.size()); },
                    [](const std::string&, int z) { return z - 1; }, 10, complete()),
            11);
  EXPECT_EQ(bifoldl([](int z, const std::string&) { return z; }, [](int z, const std::string& e) { return z + static_cast<int>(e.size()); },
                    1, withError()),
            2);
  const auto err = TkErr<std::string, std::string>(std::string("e"));
  EXPECT_EQ(toList(err), std::vector<std::string>{"e"});
  EXPECT_EQ(length(err), 1);
  EXPECT_FALSE(null(err));
  // With a single element there is nothing to combine, so the function, which would throw, is not
  // called.
  EXPECT_EQ(foldr1([](const std::string&, const std::string&) -> std::string { throw std::runtime_error("f"); }, err), "e");
  EXPECT_EQ(maximum(err), "e");
  EXPECT_TRUE(elem(std::string("e"), err));
  EXPECT_FALSE(elem(std::string("e"), lit));
  EXPECT_EQ(fold(err), "e");
  EXPECT_EQ(fold(lit), "");
  EXPECT_EQ(foldr([](const std::string& e, std::string z) { return e + z; }, std::string("z"), err), "ez");
  EXPECT_EQ(foldl([](std::string z, const std::string& e) { return z + e; }, std::string("z"), lit), "z");
  // These four need at least one element and have no starting value to fall back on, so on an
  // empty chain each throws an error that carries its own name.
  for (auto [name, run] : std::vector<std::pair<std::string, std::function<void()>>>{
           {"foldr1", [&] { foldr1([](auto a, auto) { return a; }, lit); }},
           {"foldl1", [&] { foldl1([](auto a, auto) { return a; }, lit); }},
           {"maximum", [&] { maximum(lit); }},
           {"minimum", [&] { minimum(lit); }}}) {
    try {
      run();
      ADD_FAILURE() << name;
    } catch (const orvane::OrvaneException& e) {
      EXPECT_EQ(e.message(), name + ": empty structure");
    }
  }
  const auto n = mapSecond([](const std::string& e) { return static_cast<long long>(e.size()); }, err);
  EXPECT_EQ(sum(n), 1);
  EXPECT_EQ(product(n), 1);
  // The map changes the payload type but has no payload to run on, so sum and product give their
  // neutral values, 0 and 1.
  const auto numbers = mapSecond([](const std::string&) { return 0LL; }, lit);
  EXPECT_EQ(sum(numbers), 0);
  EXPECT_EQ(product(numbers), 1);
}

TEST(TokenWalks, TraverseInAnEffect) {
  int calls = 0;
  auto nothing = [&](const std::string&) -> std::optional<int> { ++calls; return std::nullopt; };
  EXPECT_EQ(traverse(nothing, withError()), std::nullopt);
  EXPECT_EQ(calls, 1);
  // There is no error payload to visit, so the effect that yields nothing is not run: the count
  // stays at 1 and the chain comes back whole. The results are compared as printed text because
  // the payload type is now int.
  auto same = traverse(nothing, complete());
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(platform::show(*same), platform::show(complete()));
  // Both functions are given, but the leaf is an error, so the second one supplies the result and
  // "e" becomes "ee".
  auto b = bitraverse([](const std::string& k) { return std::optional<int>(static_cast<int>(k.size())); },
                      [](const std::string& e) { return std::optional<std::string>(e + e); }, withError());
  ASSERT_TRUE(b.has_value());
  EXPECT_EQ(b->record().value().array().item().rest().array().error(), "ee");
}

TEST(TokenChains, LongChainsBuiltWalkedAndDropped) {
  // Built by hand from the end, then mapped, compared, printed and dropped.
  constexpr int n = 200000;
  // Each step wraps the previous tail in a literal and an item, so 200,000 rounds give a chain of
  // 400,000 tokens before the end token. Any function here that recursed once per token would risk
  // running out of stack.
  A tail = TkArrayEnd<std::string, std::string>(C(std::string("R")));
  for (int i = 0; i < n; ++i) tail = TkItem(TkLit(Lit::LitTrue, C(tail)));
  T doc = TkArrayOpen(tail);
  EXPECT_EQ(foldBoth(doc), "R");
  EXPECT_EQ(length(mapSecond([](const std::string& e) { return e; }, doc)), 0);
  // The mapped chain is a rebuilt copy, so this equality has to compare both chains down to the
  // rest.
  EXPECT_TRUE(mapFirst([](const std::string& k) { return k; }, doc) == doc);
  const std::string shown = platform::show(doc);
  // Counts the run of closing parentheses at the end of the text. The outermost TkArrayOpen has
  // none, which leaves two per item and one for the end token: 400,001.
  EXPECT_EQ(shown.size() - 1 - shown.find_last_not_of(')'), 2u * n + 1);  // TkItem, TkLit, ..., TkArrayEnd
}

}  // namespace

TEST(TokenSupport, TkErrGivesEachTypesErrorToken) {
  // The type argument picks the constructor: the same message becomes an error token, an array
  // error or a record error.
  EXPECT_EQ(tkErr<T>(std::string("m")), (TkErr<std::string, std::string>(std::string("m"))));
  EXPECT_EQ(tkErr<A>(std::string("m")), (TkArrayErr<std::string, std::string>(std::string("m"))));
  EXPECT_EQ(tkErr<R>(std::string("m")), (TkRecordErr<std::string, std::string>(std::string("m"))));
  // The kinds match here and only the messages differ, so the payload must take part in the
  // comparison.
  EXPECT_NE(tkErr<T>(std::string("m")), (TkErr<std::string, std::string>(std::string("n"))));
  // A payload given on demand is not read by wrapping it.
  EXPECT_EQ(tkErr<R>(poisoned<std::string>()).kind(), R::Kind::TkRecordErr);
}
