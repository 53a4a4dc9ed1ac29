// Makes opcode.txt from the installed Csound (placeholder until the table maker lands).
int main() { return 0; }
