# The type names and readings of `asn1ber decode --json`, one pair per child of the outer
# SEQUENCE: universal elements carry typeName, those with a non-empty reading reading.
[.elements[0].children[] | [.typeName, .reading]]
== [
  ["INTEGER", "-1234567"],
  [null, null],
  [null, null],
  [null, null],
  ["NULL", null],
  ["OCTET STRING", null],
  ["BMPString", "A\u00fc"],
  ["UTF8String", "A\ufffd"],
  ["UTCTime", "1950-01-01 00:00:00Z"],
  ["OBJECT IDENTIFIER", "2.5.4.3"],
  ["BIT STRING", "'0000010100000000'B"],
  ["BOOLEAN", "malformed BOOLEAN: 0 octets, not 1"],
  ["SEQUENCE", null],
  ["INTEGER", null]
]
and .elements[0].typeName == "SEQUENCE"
