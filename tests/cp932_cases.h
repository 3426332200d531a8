// The log's text in code page 932: one table of cases that the simulated encoder and the Windows
// one (under Wine, on Windows' own table) must both write byte for byte.
#pragma once

namespace trel::test {

struct Cp932Case {
  const char* what;
  const char* text;        // UTF-8, as read from the page
  const char* bytes;       // the log's bytes
  bool reads_back = true;  // the tests' log reader gives the text back
};

inline constexpr Cp932Case kCp932Cases[] = {
    {"plain Japanese", "写真タイプ、ひらがな。",
     "\x8E\xCA\x90^\x83^\x83"
     "C\x83v\x81"
     "A\x82\xD0\x82\xE7\x82\xAA\x82\xC8\x81"
     "B"},
    {"a sharer's source", "さんが共有フォトに保存しました",
     "\x82\xB3\x82\xF1\x82\xAA\x8B\xA4\x97L\x83t\x83H\x83g\x82\xC9\x95\xDB\x91\xB6\x82\xB5\x82\xDC"
     "\x82\xB5\x82\xBD"},
    {"half-width katakana, backslash and tilde", "ｶﾀｶﾅ\\~", "\xB6\xC0\xB6\xC5\\~"},
    {"signs of JIS X 0208 outside the kana", "§×÷°± 4000 × 3000",
     "\x81\x98\x81~\x81\x80\x81\x8B\x81} 4000 \x81~ 3000"},
    // NEC and IBM extensions: each written as the one pair that Windows writes for it.
    {"NEC and IBM extension characters", "髙橋①Ⅱ∑≒﨑∵ⅰ",
     "\xFB\xFC\x8B\xB4\x87@\x87U\x87\x94\x81\xE0\xFA\xB1\x81\xE6\xFA@"},
    {"full-width not sign and not sign", "￢¬", "\x81\xCA&#x00AC;"},
    // The full-width forms are held; their look-alikes are not.
    {"wave dash and full-width tilde", "～〜", "\x81`&#x301C;"},
    {"minus sign and full-width hyphen-minus", "－−", "\x81|&#x2212;"},
    {"horizontal bar and em dash", "―—", "\x81\\&#x2014;"},
    {"full-width reverse solidus, parallel and double vertical line", "＼∥‖",
     "\x81_\x81"
     "a&#x2016;"},
    {"yen signs", "￥¥", "\x81\x8F&#x00A5;"},
    {"overline", "‾", "&#x203E;"},
    {"cent and pound signs", "￠￡¢£", "\x81\x91\x81\x92&#x00A2;&#x00A3;"},
    {"a character outside the basic plane", "𠮷野家😀.jpg",
     "&#x20BB7;\x96\xEC\x89\xC6&#x1F600;.jpg"},
    {"an emoji with a variation selector", "❤️", "&#x2764;&#xFE0F;"},
    {"an emoji with a skin tone", "👍🏽", "&#x1F44D;&#x1F3FD;"},
    {"a joined family", "👨‍👩‍👧", "&#x1F468;&#x200D;&#x1F469;&#x200D;&#x1F467;"},
    {"accented letters", "Café ÀÉ ½ ñü.jpg",
     "Caf&#x00E9; &#x00C0;&#x00C9; &#x00BD; &#x00F1;&#x00FC;.jpg"},
    {"Hangul", "김민수さん", "&#xAE40;&#xBBFC;&#xC218;\x82\xB3\x82\xF1"},
    {"simplified Chinese", "张伟さん", "&#x5F20;&#x4F1F;\x82\xB3\x82\xF1"},
    {"a lone high surrogate half",
     "a\xED\xA0\x80"
     "b",
     "a&#xD800;b"},
    {"a lone low surrogate half", "\xED\xB0\x80", "&#xDC00;"},
    {"a reference already in a name", "a&#x41;b&#", "a&#x0026;#x41;b&#x0026;#"},
    {"a lone ampersand", "Tom & Jerry&.jpg&", "Tom & Jerry&.jpg&"},
    {"an ampersand before a reference", "&𠮷", "&&#x20BB7;"},
    // Windows' table holds U+0080 as the byte 0x80.
    {"the control character U+0080", "\xC2\x80", "\x80"},
    {"a byte that is not UTF-8",
     "a\xFF"
     "b",
     "a&#xFFFD;b", false},
};

}  // namespace trel::test
