import { i18n } from "../foundation/page/i18n";
import { afterEach, describe, expect, it } from "vitest";
import { hostAnswer } from "./hostAnswers";

afterEach(() => i18n.changeLanguage("en"));

describe("host answers", () => {
  it.each<[string, string, string, string | undefined]>([
    [
      "en",
      "Successfully packed 164 files to Data/ (*.rxdata)",
      "Successfully packed 164 files to Data/ (*.rxdata)",
      undefined,
    ],
    [
      "it",
      "Successfully packed 164 files to Data/ (*.rxdata)",
      "Impacchettati 164 file in Data/ (*.rxdata)",
      undefined,
    ],
    [
      "it",
      "Successfully unpacked 12 data files to YAML & Scripts",
      "Estratti 12 file di dati in YAML e Scripts",
      undefined,
    ],
    ["it", "Started playtest using mkxp-z.app", "Test di gioco avviato con mkxp-z.app", undefined],
    [
      "it",
      "Failed to write /g/YAML/Actors.yaml: Permission denied (os error 13)",
      "Impossibile scrivere /g/YAML/Actors.yaml: Permission denied (os error 13)",
      undefined,
    ],
    [
      "it",
      "Successfully packed 3 files to Data/ (*.rvdata2)\nScript files not listed in Scripts.yaml were left out: 0009_A.rb, 0010_B.rb",
      "Impacchettati 3 file in Data/ (*.rvdata2)",
      "Esclusi dal gioco perché non elencati in Scripts.yaml: 0009_A.rb, 0010_B.rb",
    ],
    [
      "it",
      "The runner changed since it was approved: /g/mkxp-z",
      "Il motore di test è cambiato dopo l'approvazione: /g/mkxp-z",
      undefined,
    ],
    ["it", "Something the page does not know", "Something the page does not know", undefined],
  ])("%s: %s", async (language, answer, text, warning) => {
    await i18n.changeLanguage(language);
    expect(hostAnswer(answer)).toEqual(warning === undefined ? { text } : { text, warning });
  });
});
