# The names of a table of object identifiers in `asn1ber decode --json`, one per child of
# the outer SEQUENCE: known ones carry oidName and oidShortName, the others neither.
[.elements[0].children[] |
  if has("oidName") then [.oidName, .oidShortName] else has("oidShortName") end]
== [
  ["commonName", "CN"],
  ["sha256WithRSAEncryption", "RSA-SHA256"],
  ["X509v3 Basic Constraints", "basicConstraints"],
  ["pkcs7-signedData", "pkcs7-signedData"],
  false,
  false,
  false
]
