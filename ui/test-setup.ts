import "@testing-library/jest-dom/vitest";
import { configure } from "@testing-library/react";
import { afterEach } from "vitest";

// A second where a fast machine needs milliseconds is too little on two slow cores.
configure({ asyncUtilTimeout: 4000 });

// What the page read is remembered across a file's tests otherwise. Imported late, so that the
// helper reads through the services each test file mocks.
afterEach(async () => {
  (await import("./foundation/host/outsideEdits")).forgetWatchedFiles();
});
