// A module worker from the page's own origin.
postMessage("ready");
