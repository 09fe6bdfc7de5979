import "@testing-library/jest-dom/vitest";
import { afterEach } from "vitest";

// What the page read is remembered across a file's tests otherwise. Imported late, so that the
// helper reads through the services each test file mocks.
afterEach(async () => {
  (await import("./foundation/host/outsideEdits")).forgetWatchedFiles();
});
