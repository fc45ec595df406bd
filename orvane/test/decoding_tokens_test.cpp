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
  return Lazy<X>([]() -> X { throw std::runtime_error("read"); });
}

TEST(TokenNumber, FormsEqualityAndNegation) {
  EXPECT_EQ(NumInteger(Integer(1)), NumInteger(Integer(1)));
  EXPECT_FALSE(NumInteger(Integer(1)) == NumDecimal(Decimal(Integer(10), -1)));
  EXPECT_FALSE(NumDecimal(Decimal(Integer(15), -1)) == NumScientific(Decimal(Integer(15), -1)));
  EXPECT_EQ(negateNumber(NumInteger(Integer(0))), NumInteger(Integer(0)));
  EXPECT_EQ(negateNumber(NumDecimal(Decimal(Integer(0), -1))), NumDecimal(Decimal(Integer(0), -1)));
  EXPECT_EQ(negateNumber(NumScientific(Decimal(Integer(15), 2))), NumScientific(Decimal(Integer(-15), 2)));
  const Number n = NumDecimal(Decimal(Integer(150), -2));
  EXPECT_EQ(negateNumber(negateNumber(n)), n);
}

TEST(TokenShow, PrecedenceAndFields) {
  EXPECT_EQ(platform::show(Lit::LitNull), "LitNull");
  std::string out;
  platform::showsPrec(11, Lit::LitTrue, out);
  EXPECT_EQ(out, "LitTrue");
  EXPECT_EQ(platform::show(TkNumber<std::string, std::string>(NumInteger(Integer(-5)), C(std::string("c")))),
            "TkNumber (NumInteger (-5)) \"c\"");
  EXPECT_EQ(platform::show(NumDecimal(Decimal(Integer(15), -1))), "NumDecimal 1.5");
  out.clear();
  platform::showsPrec(11, TkErr<std::string, std::string>(std::string("e")), out);
  EXPECT_EQ(out, "(TkErr \"e\")");
  // {"a\"": [null]} then rest R
  T doc = TkRecordOpen(TkPair(orvane::Key("a\""), TkArrayOpen(TkItem(TkLit(Lit::LitNull, C(TkArrayEnd(C(TkRecordEnd(C(std::string("R")))))))))));
  EXPECT_EQ(platform::show(doc),
            "TkRecordOpen (TkPair \"a\\\"\" (TkArrayOpen (TkItem (TkLit LitNull (TkArrayEnd (TkRecordEnd \"R\"))))))");
  EXPECT_EQ(platform::show(std::vector<Lit>{Lit::LitNull, Lit::LitFalse}), "[LitNull,LitFalse]");
}

TEST(TokenEq, StopsAtFirstDifference) {
  // Different keys: the value chains (poisoned) are never read.
  R a = TkPair(orvane::Key("a"), poisoned<T>());
  R b = TkPair(orvane::Key("b"), poisoned<T>());
  EXPECT_FALSE(a == b);
  // Different constructors: no field read.
  T err = TkErr<std::string, std::string>(poisoned<std::string>());
  T lit = TkLit<std::string, std::string>(Lit::LitNull, poisoned<C>());
  EXPECT_FALSE(err == lit);
  auto text = [](const char* k) { return TkText<std::string, std::string>(platform::Text("x"), C(std::string(k))); };
  EXPECT_TRUE(text("k") == text("k"));
  EXPECT_FALSE(text("k") == text("j"));
}

TEST(TokenSupport, ErrorsAsciiAndBytes) {
  R e = orvane::internal::tkErr<R>(poisoned<std::string>());  // not read by wrapping
  EXPECT_EQ(e.kind(), R::Kind::TkRecordErr);
  EXPECT_EQ(orvane::internal::tkErr<A>(std::string("m")).error(), "m");
  EXPECT_TRUE(orvane::internal::unsafeDecodeASCII({}).empty());
  std::vector<std::uint8_t> buf{'a', 'b', 'c'};
  platform::Text t = orvane::internal::unsafeDecodeASCII(buf);
  buf[0] = 'z';
  EXPECT_EQ(t, platform::Text("abc"));
  EXPECT_FALSE(orvane::internal::isJsonSpace(0x0B));
  EXPECT_FALSE(orvane::internal::isJsonSpace(0x0C));
}

}  // namespace
